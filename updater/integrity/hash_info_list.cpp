#include "hash_info_list.h"

#include <cctype>
#include <cstring>

#include "file_hash_info.h"
#include "hash_decrypt.h"
#include "mbcs_text.h"
#include "trace.h"

const char kHashInfoSection[] = "ZarvoHashInfo";
const char kHashConfigSection[] = "ZarvoHashConfig";
const char kHashConfigCheckTypeKey[] = "CheckType";

namespace {

std::string TrimmedSpace(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool DeriveHashInfoUrl(const std::string& script_url, std::string* hash_info_url) {
  // Plain arrays: the update worker may run here while the process's exit destroys statics.
  static constexpr char kFrom[] = ".htm";
  static constexpr char kTo[] = "_hash.htm";
  constexpr size_t kFromLength = sizeof(kFrom) - 1;
  const size_t first = script_url.find(kFrom);
  if (first == std::string::npos || script_url.find(kFrom, first + kFromLength) != std::string::npos) {
    return false;
  }
  *hash_info_url = script_url.substr(0, first) + kTo + script_url.substr(first + kFromLength);
  return true;
}

void AddHashInfoEntries(const char* section, size_t size, CFileHashInfo* verifier) {
  size_t pos = 0;
  while (pos < size && section[pos] != '\0') {
    // Each entry ends at its NUL, or at the end of the buffer when the reader cut it short.
    const void* nul = std::memchr(section + pos, '\0', size - pos);
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - (section + pos)) : size - pos;
    const std::string entry(section + pos, length);
    pos += length + 1;

    const size_t equals = ZVFindFirstMultibyte(entry, '=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string name = entry.substr(0, equals), value = entry.substr(equals + 1);

    std::string digest;
    if (!DecryptHash(value, &digest)) {
      ZVTrace("decrypt failed:  filename[%s]  hash[%s]", name.c_str(), value.c_str());
      verifier->AddUndecipherableDigest(name);
      continue;
    }
    ZVTrace("added:  filename[%s]  filehash[%s]", name.c_str(), digest.c_str());
    verifier->AddExpectedDigest(name, TrimmedSpace(digest));
  }
}
