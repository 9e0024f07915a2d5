// CZVHttpDownload: downloads one URL into one local file, resuming a partial file when
// allowed. It asks the process's size cache for the remote length first, then fetches the
// rest with the WinInet fetcher below 2147483647 bytes and with the socket fetcher from
// there on, in 8192-byte pieces, which it writes to the file in blocks of kWriteBlockSize
// bytes (the observer hears of each piece once it is written). The file never grows past
// the probed length: the server must send exactly the rest of it. One object belongs to one
// thread; Run is synchronous.
//
// Results (update_result.h) and the detail text Run leaves for the caller's message:
//   0     success                   detail unchanged
//   3501  DOWNLOAD_CANT_INIT        unchanged (Init has not succeeded)
//   3502  DOWNLOAD_CANT_OPEN_FILE   local path
//   3503  DOWNLOAD_CANT_OPEN_URL    URL (size probe or open failed, the remote size is above
//                                   the size limit, or the answer announces another size)
//   3504  DOWNLOAD_CANT_READ_URL    URL (a read failed, the body ended short of the size, or
//                                   it went on past it)
//   3505  DOWNLOAD_CANT_WRITE_URL   local path
//   3008  WIZARDTHREAD_USER_STOP    unchanged
// On failure the partial file stays in place (closed) for a later run to resume, except
// that nothing is kept of a body that went on past the size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "download_observer.h"
#include "http_fetcher.h"
#include "update_result.h"

// Makes the fetcher for a remote file of total bytes.
typedef std::function<std::unique_ptr<IZVGetHTTP>(int64_t total)> ZVFetcherFactory;

class CZVHttpDownload {
 public:
  static constexpr uint32_t kPieceSize = 8192;
  // Pieces are gathered up to this many bytes before one write; a stop, a failed read and
  // the end of the body write what is gathered first.
  static constexpr size_t kWriteBlockSize = 256 * 1024;
  // From this remote size on, the socket fetcher carries the download.
  static constexpr int64_t kBigFileSize = 2147483647;

  // refuse_resume: always start over, discarding any partial file.
  explicit CZVHttpDownload(bool refuse_resume);
  virtual ~CZVHttpDownload();
  CZVHttpDownload(const CZVHttpDownload&) = delete;
  CZVHttpDownload& operator=(const CZVHttpDownload&) = delete;

  // Stores the URL, the local path and the observer (may be null; not owned). False, and
  // nothing stored, when the URL or the path is missing or empty.
  bool Init(const char* url, const char* local_path, IDownloadObserver* observer);

  // The largest remote file taken (-1, the default, for any size); a larger one is refused
  // before anything is fetched.
  void SetSizeLimit(int64_t limit) { size_limit_ = limit; }

  // Runs the download (again from the start when called again) and reports the result to
  // the observer's OnFinish. *detail (may be null) receives the detail text listed above.
  // A partial file whose rest the server will not send on its own (it answers the range
  // with the whole file) is discarded and the file fetched again from its start.
  UpdateResult Run(std::string* detail);

  // The fetcher choice by size, the one the download uses unless a test replaces it.
  static std::unique_ptr<IZVGetHTTP> MakeFetcher(int64_t total);
  void SetFetcherFactoryForTesting(ZVFetcherFactory factory) { fetcher_factory_ = std::move(factory); }

 private:
  UpdateResult Download(std::string* detail);
  bool StopRequested() const;

  std::string url_;
  std::string local_path_;
  bool initialized_ = false;
  const bool refuse_resume_;
  IDownloadObserver* observer_ = nullptr;
  int64_t size_limit_ = -1;
  ZVFetcherFactory fetcher_factory_ = &CZVHttpDownload::MakeFetcher;
};
