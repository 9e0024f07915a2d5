// Registry names of an installed game and the rule for its text values.
#include "uninstall_entry.h"

const wchar_t kDestDirValue[] = L"DestDir";
const char kDisplayNameValue[] = "DisplayName";
const wchar_t kIconPathValue[] = L"GameURLIcon";

std::string GameKeyPath(const UninstallTarget& target) {
  return std::string("Software\\") + target.publisher + "\\" + target.game;
}

std::string UninstallKeyPath(const UninstallTarget& target) {
  return std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + target.publisher + " " +
         target.game;
}

bool AcceptRegistryText(uint32_t type, char* buffer, size_t capacity, size_t size) {
  if (type != kRegTypeString && type != kRegTypeExpandString) return false;
  if (capacity == 0 || size > capacity) return false;
  if (size == 0) {
    buffer[0] = '\0';
    return true;
  }
  return buffer[size - 1] == '\0';
}

bool AcceptRegistryWideText(uint32_t type, wchar_t* buffer, size_t capacity, size_t size) {
  if (type != kRegTypeString && type != kRegTypeExpandString) return false;
  if (capacity == 0 || size % sizeof(wchar_t) != 0 || size / sizeof(wchar_t) > capacity) return false;
  const size_t length = size / sizeof(wchar_t);
  if (length == 0) {
    buffer[0] = L'\0';
    return true;
  }
  return buffer[length - 1] == L'\0';
}
