// The built-in release keys of one program (release_keys.h). A test build names a header of
// its own in ZV_RELEASE_KEYS_HEADER, which defines ZV_RELEASE_KEYS the same way.
#include "release_keys.h"

#ifdef ZV_RELEASE_KEYS_HEADER
#include ZV_RELEASE_KEYS_HEADER
#else
#include "portal_config.h"
#define ZV_RELEASE_KEYS ZV_PORTAL_RELEASE_KEYS
#endif

namespace {

// String literals each followed by a comma, then the end mark.
const char* const kKeyTexts[] = {ZV_RELEASE_KEYS nullptr};

}  // namespace

std::vector<ZVReleasePublicKey> BuiltInReleaseKeys() {
  std::vector<ZVReleasePublicKey> keys;
  for (const char* const* text = kKeyTexts; *text != nullptr; ++text) {
    ZVReleasePublicKey key;
    if (ParseReleasePublicKey(*text, &key)) keys.push_back(key);
  }
  return keys;
}
