// Files of a release: reading whole files, the site folder's layout (one folder per host, the
// URL's path below it), and staged writing, so that nothing half-written is ever published.
#pragma once

#include <cstdint>
#include <string>

// Reads a whole file of at most limit bytes. False with *error when it cannot be read or is
// larger.
bool ReadWholeFile(const std::string& path, int64_t limit, std::string* bytes, std::string* error);

// Where a URL's file lies in a site folder: site/<host in lower case, no port>/<path>. Refuses
// (false, *error) URLs that are not http://, have no file name, or whose path would leave
// the host's folder (".." or "." segments, backslashes, empty segments, NUL).
bool SitePathForUrl(const std::string& site, const std::string& url, std::string* path, std::string* error);

// Creates the folders of path's parent. False with *error.
bool MakeParentFolders(const std::string& path, std::string* error);

// A file written under a temporary name next to its final one and moved there by Commit in
// one step (rename); the temporary file goes when the object does, unless committed.
class CStagedFile {
 public:
  explicit CStagedFile(std::string final_path);
  ~CStagedFile();
  CStagedFile(const CStagedFile&) = delete;
  CStagedFile& operator=(const CStagedFile&) = delete;

  // Writes bytes as the staged file's whole content (creating the folders). False with *error.
  bool Write(const std::string& bytes, std::string* error);
  // The temporary name, for writers that make the file themselves (it then counts as staged).
  const std::string& temporary_path() const { return temporary_; }
  void MarkWritten() { written_ = true; }
  bool Commit(std::string* error);
  const std::string& final_path() const { return final_; }

 private:
  std::string final_;
  std::string temporary_;
  bool written_ = false;
  bool committed_ = false;
};

// A new file in the temporary folder (TMPDIR, else /tmp), removed when the object goes.
class CTemporaryFile {
 public:
  CTemporaryFile() = default;
  ~CTemporaryFile();
  CTemporaryFile(const CTemporaryFile&) = delete;
  CTemporaryFile& operator=(const CTemporaryFile&) = delete;

  // Creates the file with bytes as its content. False with *error.
  bool Create(const std::string& bytes, std::string* error);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
