// Titles and messages of the uninstaller.
#include "uninstall_texts.h"

#include "uninstall_command.h"

const char kFirstWindowTitle[] = "Zarvo Uninstaller";

std::string ConfirmationTitle(const char* game, LeadBytePredicate is_lead) {
  if (ContainsText(game, kDefaultPublisher, is_lead)) return kFirstWindowTitle;
  return std::string(game) + " Uninstaller";
}

std::string FormatMessageText(const std::string& text, const std::string& argument, LeadBytePredicate is_lead) {
  std::string result = text;
  const size_t slot = result.find("%s");
  if (slot != std::string::npos) result.replace(slot, 2, argument);
  return CutText(result, kMessageMaxLength, is_lead);
}

std::wstring FormatTwoArguments(const std::wstring& text, const std::wstring& first, const std::wstring& second) {
  std::wstring result;
  const std::wstring* arguments[] = {&first, &second};
  size_t used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (used < 2 && text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L's') {
      result += *arguments[used++];
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}
