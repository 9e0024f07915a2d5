#include "env_carrier.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "zv_format.h"

using NS_ZVRunParamModuleLib::ZVFormat;
using NS_ZVRunParamModuleLib::ZVGetEnv;
using NS_ZVRunParamModuleLib::ZVSetEnv;

const char kEnvCarrierDataName[] = "ZVRunEnv_DATA";
const char kEnvCarrierListName[] = "ZVRunEnv_ENUM";
const char kEnvCarrierVersionName[] = "ZVRunEnv_VER";

namespace {

const char kEnvCarrierVersion[] = "0";

// "ZVRunEnv_DATA_<n>" with n a decimal number from 1, as SetEnvCarrier names chunks. The
// list is foreign text: any other name it holds is none of the carrier's business.
bool IsCarrierChunkName(const char* name) {
  const size_t prefix = sizeof(kEnvCarrierDataName) - 1;
  if (std::strncmp(name, kEnvCarrierDataName, prefix) != 0 || name[prefix] != '_') return false;
  const char* digits = name + prefix + 1;
  if (*digits < '1' || *digits > '9') return false;
  size_t count = 0;
  for (; digits[count] != '\0'; ++count) {
    if (digits[count] < '0' || digits[count] > '9' || count == 9) return false;
  }
  return true;
}

// The chunk list of "ZVRunEnv_ENUM", read into a fixed buffer.
class CarrierList {
 public:
  CarrierList() {
    const uint32_t length = ZVGetEnv(kEnvCarrierListName, text_, sizeof(text_));
    usable_ = length >= 1 && length < sizeof(text_);
    if (!usable_) text_[0] = '\0';
  }
  bool usable() const { return usable_; }

  // Calls visit(name) for every chunk name in order, skipping names that are not chunk
  // names; stops when visit returns false.
  template <class Visit>
  bool ForEach(Visit visit) {
    char* name = text_;
    while (usable_) {
      char* bar = std::strchr(name, '|');
      if (bar != nullptr) *bar = '\0';
      const bool go_on = !IsCarrierChunkName(name) || visit(static_cast<const char*>(name));
      if (bar != nullptr) *bar = '|';
      if (!go_on) return false;
      if (bar == nullptr) break;
      name = bar + 1;
    }
    return true;
  }

 private:
  char text_[kEnvCarrierListCapacity];
  bool usable_ = false;
};

bool SetEnvCarrierChunks(const char* text);

}  // namespace

bool SetEnvCarrier(const char* text) {
  if (text == nullptr) return false;
  try {
    return SetEnvCarrierChunks(text);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

namespace {

bool SetEnvCarrierChunks(const char* text) {
  const size_t length = std::strlen(text);
  // The list first: a carrier whose list could not be read back could not be cleared either.
  std::vector<std::string> chunk_names;
  std::string names;
  for (size_t offset = 0; offset < length; offset += kEnvCarrierChunkSize) {
    char name[64];
    ZVFormat(name, sizeof(name), "%s_%d", kEnvCarrierDataName, static_cast<int>(chunk_names.size() + 1));
    chunk_names.emplace_back(name);
    if (!names.empty()) names += '|';
    names += name;
    if (names.size() >= kEnvCarrierListCapacity) return false;
  }
  for (size_t i = 0; i < chunk_names.size(); ++i) {
    const size_t offset = i * kEnvCarrierChunkSize;
    const std::string chunk(text + offset, length - offset < kEnvCarrierChunkSize ? length - offset : kEnvCarrierChunkSize);
    if (!ZVSetEnv(chunk_names[i].c_str(), chunk.c_str())) return false;
  }
  return ZVSetEnv(kEnvCarrierListName, names.c_str()) && ZVSetEnv(kEnvCarrierVersionName, kEnvCarrierVersion);
}

}  // namespace

uint32_t GetEnvCarrierSize() {
  CarrierList list;
  uint32_t size = 0;
  list.ForEach([&size](const char* name) {
    size += ZVGetEnv(name, nullptr, 0);
    return true;
  });
  return size;
}

bool LoadEnvCarrier(char* buffer, uint32_t capacity, uint32_t* length) {
  if (buffer == nullptr || capacity == 0) return false;
  CarrierList list;
  if (!list.usable()) return false;
  uint32_t used = 0;
  buffer[0] = '\0';
  const bool loaded = list.ForEach([&](const char* name) {
    // used < capacity always holds, so there is room for at least the NUL; a missing chunk
    // fits even a full buffer, and one that exists is refused below.
    const uint32_t room = capacity - used;
    const uint32_t got = ZVGetEnv(name, buffer + used, room);
    if (got >= room) return false;  // does not fit
    used += got;
    buffer[used] = '\0';
    return true;
  });
  if (!loaded) return false;
  if (length != nullptr) *length = used;
  return true;
}

bool ClearEnvCarrier() {
  CarrierList list;
  list.ForEach([](const char* name) {
    ZVSetEnv(name, nullptr);
    return true;
  });
  const bool version_removed = ZVSetEnv(kEnvCarrierVersionName, nullptr);
  const bool list_removed = ZVSetEnv(kEnvCarrierListName, nullptr);
  return version_removed && list_removed;
}
