// libFuzzer target: the uninstaller's command line and the registry texts it reads. The
// first byte picks what the rest is. Invariants: an accepted command names a publisher and a
// game that fit their buffers, hold no '\' and so open exactly the keys they name; a refused
// one leaves the target alone; an accepted registry text is terminated inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "uninstall_command.h"
#include "uninstall_entry.h"

namespace {

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

size_t Count(const std::string& text, char c) {
  size_t count = 0;
  for (const char x : text) count += x == c;
  return count;
}

void CheckCommandLine(const std::string& command_line) {
  const char* arguments = SkipProgramName(command_line.c_str());
  Require(arguments >= command_line.c_str() && arguments <= command_line.c_str() + std::strlen(command_line.c_str()));
  UninstallTarget target;
  std::memset(&target, 0x7E, sizeof(target));
  const UninstallTarget before = target;
  if (!ParseUninstallCommand(arguments, &target)) {
    Require(std::memcmp(&target, &before, sizeof(target)) == 0);
    return;
  }
  const size_t publisher = strnlen(target.publisher, sizeof(target.publisher));
  const size_t game = strnlen(target.game, sizeof(target.game));
  Require(publisher > 0 && publisher < sizeof(target.publisher));
  Require(game > 0 && game < sizeof(target.game));
  Require(std::strchr(target.publisher, '\\') == nullptr && std::strchr(target.game, '\\') == nullptr);
  // Exactly the separators of the key layout, none from the names.
  Require(Count(GameKeyPath(target), '\\') == 2);
  Require(Count(UninstallKeyPath(target), '\\') == 5);
}

void CheckRegistryText(uint32_t type, const std::string& data, size_t capacity) {
  std::vector<char> buffer(capacity + 1, '#');
  const size_t size = data.size() < capacity ? data.size() : capacity;
  std::memcpy(buffer.data(), data.data(), size);
  if (AcceptRegistryText(type, buffer.data(), capacity, size)) {
    Require(std::memchr(buffer.data(), '\0', capacity) != nullptr);
  }
  Require(buffer[capacity] == '#');

  std::vector<wchar_t> wide(capacity / 2 + 2, L'#');
  const size_t wide_capacity = capacity / 2 + 1;
  const size_t bytes = data.size() < wide_capacity * sizeof(wchar_t) ? data.size() : wide_capacity * sizeof(wchar_t);
  std::memcpy(wide.data(), data.data(), bytes);
  if (AcceptRegistryWideText(type, wide.data(), wide_capacity, bytes)) {
    bool terminated = false;
    for (size_t i = 0; i < wide_capacity && !terminated; ++i) terminated = wide[i] == L'\0';
    Require(terminated);
  }
  Require(wide[wide_capacity] == L'#');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    CheckCommandLine(rest);
  } else {
    // The registry hands over raw bytes of a declared type; the widest buffers are 260.
    const uint32_t type = (data[0] >> 1) & 3;
    const size_t capacity = 1 + (data[0] >> 3) * 9;
    CheckRegistryText(type, rest, capacity);
  }
  return 0;
}
