// CZVGetUrlFileSizeCache: remembers the length of each remote file for the whole process, so
// every URL is probed once. URLs match without regard to letter case. A failed probe is not
// remembered, so the next lookup probes again. All lookups (the probe included) run under
// one lock, so the cache can be used from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "critical_section.h"

// Asks the server for the length of url: the length, or -1 when it cannot be had.
typedef int64_t (*ZVUrlSizeProbe)(const char* url);

class CZVGetUrlFileSizeCache {
 public:
  explicit CZVGetUrlFileSizeCache(ZVUrlSizeProbe probe);
  virtual ~CZVGetUrlFileSizeCache();
  CZVGetUrlFileSizeCache(const CZVGetUrlFileSizeCache&) = delete;
  CZVGetUrlFileSizeCache& operator=(const CZVGetUrlFileSizeCache&) = delete;

  // True and *size for a remembered or newly probed URL; false for a missing URL or a
  // failed probe.
  bool Get(const char* url, int64_t* size);

 private:
  struct Entry {
    std::string url;
    int64_t size;
  };

  ZVUrlSizeProbe probe_;
  std::vector<Entry> entries_;  // in insertion order
  ZVCriticalSection lock_;
};

#ifdef _WIN32
// The process's cache, probing with GetUrlFileSize (fetch_wininet.h). It is never
// destroyed, so threads may use it until the process has ended.
bool GetCachedUrlFileSize(const char* url, int64_t* size);
#endif
