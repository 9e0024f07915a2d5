#include "release_source.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <memory>

#include "progress.h"
#include "publish_files.h"

IReleaseSource::Status CSiteFolderSource::Fetch(const std::string& url, int64_t limit, std::string* body,
                                                std::string* error) {
  std::string path;
  if (!SitePathForUrl(site_, url, &path, error)) return kFailed;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = "no file " + path;
    return kMissing;
  }
  return ReadWholeFile(path, limit, body, error) ? kFound : kFailed;
}

IReleaseSource::Status CMemorySource::Fetch(const std::string& url, int64_t limit, std::string* body,
                                            std::string* error) {
  const auto found = files_.find(url);
  if (found == files_.end()) {
    *error = "nothing at " + url;
    return kMissing;
  }
  if (static_cast<int64_t>(found->second.size()) > limit) {
    *error = url + " is larger than " + std::to_string(limit) + " bytes";
    return kFailed;
  }
  *body = found->second;
  return kFound;
}

namespace {

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct Receiver {
  std::string* body;
  int64_t limit;
  bool too_large = false;
  std::unique_ptr<CProgress> progress;
};

size_t Receive(char* data, size_t size, size_t count, void* context) {
  Receiver* receiver = static_cast<Receiver*>(context);
  const size_t bytes = size * count;
  if (static_cast<int64_t>(receiver->body->size() + bytes) > receiver->limit) {
    receiver->too_large = true;
    return 0;  // ends the transfer
  }
  receiver->body->append(data, bytes);
  if (receiver->progress) receiver->progress->Advance(static_cast<int64_t>(bytes));
  return bytes;
}

int OnHeader(void* context, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
  Receiver* receiver = static_cast<Receiver*>(context);
  if (!receiver->progress && total > 0) receiver->progress.reset(new CProgress("downloading", total));
  return 0;
}

}  // namespace

IReleaseSource::Status CHttpSource::Fetch(const std::string& url, int64_t limit, std::string* body,
                                          std::string* error) {
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) {
    *error = "libcurl cannot start";
    return kFailed;
  }
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) {
    *error = "libcurl cannot start";
    return kFailed;
  }
  body->clear();
  Receiver receiver{body, limit, false, nullptr};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, OnHeader);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &receiver);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "zvpublish");
  const CURLcode code = curl_easy_perform(curl.get());
  if (receiver.too_large) {
    *error = url + " is larger than " + std::to_string(limit) + " bytes";
    return kFailed;
  }
  if (code != CURLE_OK) {
    *error = url + ": " + curl_easy_strerror(code);
    return kFailed;
  }
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status == 404 || status == 410) {
    *error = url + " answers " + std::to_string(status);
    return kMissing;
  }
  if (status != 200) {
    *error = url + " answers " + std::to_string(status);
    return kFailed;
  }
  return kFound;
}
