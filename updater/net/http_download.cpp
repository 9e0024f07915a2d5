#include "http_download.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "fetch_socket.h"
#include "fetch_wininet.h"
#include "folder_tree.h"
#include "mbcs_text.h"
#include "url_size_cache.h"
#include "zv_file.h"

namespace {

void SetDetail(std::string* detail, const std::string& text) {
  if (detail != nullptr) *detail = text;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Gathers the downloaded pieces in one block and writes the block with one call when it is
// full or when flushed, instead of one call per piece; the observer hears of each piece, in
// order and in its own size, once it is in the file. The pieces are received straight into
// the block.
class CPieceWriter {
 public:
  CPieceWriter(CZVFile* file, IDownloadObserver* observer)
      : file_(file), observer_(observer), block_(CZVHttpDownload::kWriteBlockSize) {}
  CPieceWriter(const CPieceWriter&) = delete;
  CPieceWriter& operator=(const CPieceWriter&) = delete;

  // Room for the next piece of up to kPieceSize bytes, after writing out a full block;
  // null when that write failed.
  char* NextPiece() {
    if (block_.size() - used_ < CZVHttpDownload::kPieceSize && !Flush()) return nullptr;
    return block_.data() + used_;
  }
  // The next piece, of size bytes, is in the room NextPiece gave.
  void Commit(uint32_t size) {
    if (size == 0) return;
    used_ += size;
    pieces_.push_back(size);
  }
  // Writes what is gathered; false when the write fails (the pieces then count as lost).
  bool Flush() {
    const bool written = used_ == 0 || file_->Write(block_.data(), static_cast<DWORD>(used_));
    if (written && observer_ != nullptr) {
      size_t at = 0;
      for (const uint32_t size : pieces_) {
        observer_->OnData(block_.data() + at, size);
        at += size;
      }
    }
    Discard();
    return written;
  }
  // Forgets what is gathered, unwritten.
  void Discard() {
    used_ = 0;
    pieces_.clear();
  }

 private:
  CZVFile* file_;
  IDownloadObserver* observer_;
  std::vector<char> block_;
  size_t used_ = 0;
  std::vector<uint32_t> pieces_;  // the sizes of the pieces in the block, in order
};

}  // namespace

CZVHttpDownload::CZVHttpDownload(bool refuse_resume) : refuse_resume_(refuse_resume) {}

std::unique_ptr<IZVGetHTTP> CZVHttpDownload::MakeFetcher(int64_t total) {
  if (total < kBigFileSize) return std::unique_ptr<IZVGetHTTP>(new CZVGetHTTP());
  return std::unique_ptr<IZVGetHTTP>(new CZVGetHTTPForBigFile());
}

CZVHttpDownload::~CZVHttpDownload() = default;

bool CZVHttpDownload::Init(const char* url, const char* local_path, IDownloadObserver* observer) {
  if (url == nullptr || *url == '\0' || local_path == nullptr || *local_path == '\0') return false;
  url_ = url;
  local_path_ = local_path;
  observer_ = observer;
  initialized_ = true;
  return true;
}

bool CZVHttpDownload::StopRequested() const { return observer_ != nullptr && observer_->IsStopRequested() == 1; }

UpdateResult CZVHttpDownload::Run(std::string* detail) {
  if (!initialized_) return UR_DOWNLOAD_CANT_INIT;
  std::string text = detail != nullptr ? *detail : std::string();
  const UpdateResult result = Download(&text);
  if (detail != nullptr) *detail = text;
  if (observer_ != nullptr) observer_->OnFinish(result, text.c_str());
  return result;
}

UpdateResult CZVHttpDownload::Download(std::string* detail) {
  if (StopRequested()) return UR_WIZARDTHREAD_USER_STOP;

  int64_t total = -1;
  if (!GetCachedUrlFileSize(url_.c_str(), &total) || (size_limit_ >= 0 && total > size_limit_)) {
    SetDetail(detail, url_);
    return UR_DOWNLOAD_CANT_OPEN_URL;
  }

  // A missing folder is made; when that fails, opening the file reports it.
  CreateFolderTree(ZVFolderPartOfPath(local_path_).c_str());
  // An empty folder of the file's name is in the way; the system removes only empty ones.
  if (local_path_.size() > 3 && !ZVIsRootFolder(ZVStripTrailingSeparators(local_path_)) && IsFolder(local_path_)) {
    RemoveDirectoryA(local_path_.c_str());
  }

  CZVFile file;
  if (!file.Open(local_path_.c_str(), CZVFile::kOpenOrCreate, FILE_ATTRIBUTE_NORMAL)) {
    SetDetail(detail, local_path_);
    return UR_DOWNLOAD_CANT_OPEN_FILE;
  }

  int64_t existing = file.GetSize();
  const bool start_over = existing > total || (existing > 0 && refuse_resume_) ||
                          (existing > 0 && observer_ != nullptr && observer_->ConfirmResume(local_path_.c_str()) == 0);
  if (start_over) {
    if (!file.Truncate(0, CZVFile::kBegin)) {
      SetDetail(detail, local_path_);
      return UR_DOWNLOAD_CANT_WRITE_URL;
    }
    existing = 0;
  }
  if (!file.Seek(existing, CZVFile::kBegin)) {
    SetDetail(detail, local_path_);
    return UR_DOWNLOAD_CANT_WRITE_URL;
  }
  if (observer_ != nullptr) observer_->OnPrepare(total, existing);
  if (existing == total) return UR_SUCCESS;

  std::unique_ptr<IZVGetHTTP> fetcher = fetcher_factory_(total);
  if (!fetcher) {
    SetDetail(detail, url_);
    return UR_DOWNLOAD_CANT_OPEN_URL;
  }
  fetcher->SetBodyLimit(total - existing);
  ZVFetchResult opened = fetcher->Open(url_.c_str(), existing);
  if (opened == ZVFR_RANGE_IGNORED && existing > 0) {
    // The server sends only whole files: the part kept here can never be completed.
    if (!file.Truncate(0, CZVFile::kBegin)) {
      SetDetail(detail, local_path_);
      return UR_DOWNLOAD_CANT_WRITE_URL;
    }
    existing = 0;
    if (observer_ != nullptr) observer_->OnPrepare(total, existing);
    fetcher->SetBodyLimit(total);
    opened = fetcher->Open(url_.c_str(), 0);
  }
  // An answer that announces another size than the probe found (the file changed on the
  // server, or the server sends less than the range asked for) would not complete the file.
  const ZVBodyExtent extent = fetcher->GetBodyExtent();
  if (opened == ZVFR_SUCCESS && ((extent.total >= 0 && extent.total != total) ||
                                 (extent.length >= 0 && extent.length != total - existing))) {
    opened = ZVFR_BAD_CONTENT_RANGE;
  }
  if (opened != ZVFR_SUCCESS) {
    SetDetail(detail, url_);
    return UR_DOWNLOAD_CANT_OPEN_URL;
  }
  if (observer_ != nullptr) observer_->OnStart(total, existing);

  CPieceWriter writer(&file, observer_);
  int64_t written = existing;
  for (;;) {
    if (StopRequested()) {
      // What arrived stays for a later run.
      if (!writer.Flush()) {
        SetDetail(detail, local_path_);
        return UR_DOWNLOAD_CANT_WRITE_URL;
      }
      return UR_WIZARDTHREAD_USER_STOP;
    }
    char* piece = writer.NextPiece();
    if (piece == nullptr) {
      SetDetail(detail, local_path_);
      return UR_DOWNLOAD_CANT_WRITE_URL;
    }
    uint32_t received = 0;
    const ZVFetchResult read = fetcher->Read(piece, kPieceSize, &received);
    if (read == ZVFR_BODY_TOO_LONG) {
      // A body that does not end at the file's size: nothing of this answer is kept.
      writer.Discard();
      file.Truncate(existing, CZVFile::kBegin);
      SetDetail(detail, url_);
      return UR_DOWNLOAD_CANT_READ_URL;
    }
    // Bytes that came before a failure are right where they are: kept for a resume.
    writer.Commit(received);
    written += received;
    if (read != ZVFR_SUCCESS || received < kPieceSize) {
      if (!writer.Flush()) {
        SetDetail(detail, local_path_);
        return UR_DOWNLOAD_CANT_WRITE_URL;
      }
    }
    if (read != ZVFR_SUCCESS) {
      SetDetail(detail, url_);
      return UR_DOWNLOAD_CANT_READ_URL;
    }
    if (received < kPieceSize) break;
  }
  // A body that ended early is a failed read, not a complete file; the part stays for a
  // later run to resume.
  if (written < total) {
    SetDetail(detail, url_);
    return UR_DOWNLOAD_CANT_READ_URL;
  }
  return UR_SUCCESS;
}
