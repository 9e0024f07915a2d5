/*
 * Handles the publisher's files. ReadWholeFile loads inputs under a size limit, and SitePathForUrl
 * maps a release URL to a file below a site folder. CStagedFile writes under a temporary name next
 * to the final path and renames it into place on Commit, deleting the temporary file if Commit
 * never succeeds. CTemporaryFile holds bytes in a fresh file for code that needs a path, and
 * deletes the file when destroyed.
 */
#include "publish_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "portal_urls.h"

namespace {

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

bool ReadWholeFile(const std::string& path, int64_t limit, std::string* bytes, std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = path + ": " + ErrnoText();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = path + ": not a file";
    return false;
  }
  // The size is checked before reading, so an oversized file is refused without being loaded.
  if (info.st_size > limit) {
    *error = path + ": " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) +
             " bytes allowed";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be opened";
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The size is checked again because the file can grow between stat and the read.
  if (in.bad() || static_cast<int64_t>(bytes->size()) > limit) {
    *error = path + ": cannot be read";
    return false;
  }
  return true;
}

bool SitePathForUrl(const std::string& site, const std::string& url, std::string* path, std::string* error) {
  std::string host;
  if (url.compare(0, 7, "http://") != 0 || !ExtractUrlHost(url, &host)) {
    *error = "\"" + url + "\" is not an http:// URL with a host";
    return false;
  }
  for (char& c : host) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (host.find_first_of("/\\:") != std::string::npos && host[0] != '[') {
    *error = "\"" + url + "\" has a host that cannot be a folder name";
    return false;
  }
  const size_t path_begin = url.find('/', 7);
  std::string url_path = path_begin == std::string::npos ? std::string() : url.substr(path_begin + 1);
  url_path = url_path.substr(0, url_path.find_first_of("?#"));
  if (url_path.empty() || url_path.back() == '/') {
    *error = "\"" + url + "\" names no file";
    return false;
  }
  size_t begin = 0;
  while (begin <= url_path.size()) {
    const size_t end = std::min(url_path.find('/', begin), url_path.size());
    const std::string segment = url_path.substr(begin, end - begin);
    // Refusing '%' keeps an encoded dot or slash from reaching the path under another spelling.
    // The last pass takes the segment up to the end, and a trailing slash was already refused.
    if (segment.empty() || segment == "." || segment == ".." || segment.find('\\') != std::string::npos ||
        segment.find('\0') != std::string::npos || segment.find('%') != std::string::npos) {
      *error = "\"" + url + "\" has a path that cannot be a file of the site (empty, dot or escaped segments)";
      return false;
    }
    begin = end + 1;
  }
  *path = site + "/" + host + "/" + url_path;
  return true;
}

bool MakeParentFolders(const std::string& path, std::string* error) {
  // Starting the search at 1 skips the leading slash of an absolute path. The last component is
  // the file and is not created, so "out/h/a.zip" makes "out" and "out/h".
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      *error = folder + ": " + ErrnoText();
      return false;
    }
  }
  return true;
}

CStagedFile::CStagedFile(std::string final_path)
    : final_(std::move(final_path)), temporary_(final_ + ".zvpublish-" + std::to_string(getpid()) + ".tmp") {}

CStagedFile::~CStagedFile() {
  if (written_ && !committed_) unlink(temporary_.c_str());
}

bool CStagedFile::Write(const std::string& bytes, std::string* error) {
  if (!MakeParentFolders(final_, error)) return false;
  // This is set before opening, so a temporary file left by a failed write is still removed by the
  // destructor.
  written_ = true;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(temporary_.c_str(), "wb"), std::fclose);
  if (!file) {
    *error = temporary_ + ": " + ErrnoText();
    return false;
  }
  // The file is flushed and synced before Commit renames it, so the final name never points at
  // content still held in buffers.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0 ||
      fsync(fileno(file.get())) != 0) {
    *error = temporary_ + ": " + ErrnoText();
    return false;
  }
  // The file is released and closed by hand so that a failure of the close itself is seen, and the
  // unique_ptr then closes nothing.
  if (std::fclose(file.release()) != 0) {
    *error = temporary_ + ": " + ErrnoText();
    return false;
  }
  return true;
}

bool CStagedFile::Commit(std::string* error) {
  if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
    *error = final_ + ": " + ErrnoText();
    return false;
  }
  committed_ = true;
  return true;
}

CTemporaryFile::~CTemporaryFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

bool CTemporaryFile::Create(const std::string& bytes, std::string* error) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zvpublish-XXXXXX";
  const int descriptor = mkstemp(&path[0]);
  if (descriptor < 0) {
    *error = path + ": " + ErrnoText();
    return false;
  }
  // The path is kept before writing, so the destructor removes the file even when writing fails.
  // The loop retries short writes and stops at an error.
  path_ = path;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(descriptor);
  if (written != bytes.size()) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}
