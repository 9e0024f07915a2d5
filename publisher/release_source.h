// Where a release is read from: a site folder as `release` writes it, bytes in memory (the
// release's own check before it is published, and tests), or the servers over HTTP.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class IReleaseSource {
 public:
  enum Status { kFound, kMissing, kFailed };
  virtual ~IReleaseSource() = default;
  // The body of url, at most limit bytes (a larger body is kFailed). kMissing when there is
  // no such file (404); *error says why for kMissing and kFailed.
  virtual Status Fetch(const std::string& url, int64_t limit, std::string* body, std::string* error) = 0;
};

class CSiteFolderSource : public IReleaseSource {
 public:
  explicit CSiteFolderSource(std::string site) : site_(std::move(site)) {}
  Status Fetch(const std::string& url, int64_t limit, std::string* body, std::string* error) override;

 private:
  std::string site_;
};

class CMemorySource : public IReleaseSource {
 public:
  void Put(const std::string& url, std::string body) { files_[url] = std::move(body); }
  Status Fetch(const std::string& url, int64_t limit, std::string* body, std::string* error) override;

 private:
  std::map<std::string, std::string> files_;
};

// Fetches with libcurl (http_proxy and no_proxy from the environment are honoured).
class CHttpSource : public IReleaseSource {
 public:
  Status Fetch(const std::string& url, int64_t limit, std::string* body, std::string* error) override;
};
