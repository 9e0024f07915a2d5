#include "url_size_cache.h"

#include "mbcs_text.h"
#include "process_wide.h"
#ifdef _WIN32
#include "fetch_wininet.h"
#endif

CZVGetUrlFileSizeCache::CZVGetUrlFileSizeCache(ZVUrlSizeProbe probe) : probe_(probe) {}

CZVGetUrlFileSizeCache::~CZVGetUrlFileSizeCache() = default;

bool CZVGetUrlFileSizeCache::Get(const char* url, int64_t* size) {
  if (url == nullptr || size == nullptr) return false;
  ZVLockGuard hold(lock_);
  for (const Entry& entry : entries_) {
    if (ZVEqualNoCaseMultibyte(entry.url.c_str(), url)) {
      *size = entry.size;
      return true;
    }
  }
  const int64_t probed = probe_ != nullptr ? probe_(url) : -1;
  if (probed < 0) return false;
  entries_.push_back(Entry{url, probed});
  *size = probed;
  return true;
}

#ifdef _WIN32
// Made on first use (so no other static's start-up can find it missing) and never
// destroyed: a worker may still hold its lock while the process exits.
bool GetCachedUrlFileSize(const char* url, int64_t* size) {
  static const TZVProcessWide<CZVGetUrlFileSizeCache> cache(&GetUrlFileSize);
  return cache.Get().Get(url, size);
}
#endif
