#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "../environment.h"

namespace NS_ZVRunParamModuleLib {
namespace {

// glibc's setenv keeps every string it was ever given, so that old getenv results stay
// valid: a long run that sets ever new values (a fuzzer, a test loop) grows without end.
// The entries here are ours instead, put in place with putenv and freed once replaced.
std::map<std::string, std::unique_ptr<char[]>>& OwnedEntries() {
  static std::map<std::string, std::unique_ptr<char[]>> entries;
  return entries;
}

}  // namespace

uint32_t ZVGetEnv(const char* name, char* buffer, uint32_t capacity) {
  const char* value = std::getenv(name);
  if (value == nullptr) return 0;
  const size_t length = std::strlen(value);
  if (length == 0) return 0;
  if (buffer == nullptr || capacity <= length) return static_cast<uint32_t>(length + 1);
  std::memcpy(buffer, value, length + 1);
  return static_cast<uint32_t>(length);
}

bool ZVSetEnv(const char* name, const char* value) {
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) return false;
  if (value == nullptr) {
    if (std::getenv(name) == nullptr) return false;
    if (unsetenv(name) != 0) return false;
    OwnedEntries().erase(name);
    return true;
  }
  const size_t name_length = std::strlen(name);
  const size_t value_length = std::strlen(value);
  std::unique_ptr<char[]> entry(new char[name_length + 1 + value_length + 1]);
  std::memcpy(entry.get(), name, name_length);
  entry[name_length] = '=';
  std::memcpy(entry.get() + name_length + 1, value, value_length + 1);
  if (putenv(entry.get()) != 0) return false;
  OwnedEntries()[name] = std::move(entry);  // the replaced string is no longer in the environment
  return true;
}

}  // namespace NS_ZVRunParamModuleLib
