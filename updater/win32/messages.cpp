#include "messages.h"

#include "updater_resources.h"

namespace {

// Used when the program carries no caption string of its own.
const char kFallbackCaption[] = "ZVWizard";

std::string DialogCaption() {
  const std::string caption = LoadResourceText(IDS_DIALOG_CAPTION);
  return caption.empty() ? kFallbackCaption : caption;
}

}  // namespace

std::string LoadResourceText(UINT id) {
  // The longest text (the network failure advice) is about 400 bytes in the Korean code page.
  char buffer[2048];
  const int length = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof(buffer));
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

void ShowCodeMessage(UINT id, UpdateResult code) {
  const std::string message = LoadResourceText(id);
  if (message.empty()) return;
  MessageBoxA(nullptr, AppendErrorCodeLine(message, code).c_str(), DialogCaption().c_str(), MB_OK);
}

int ShowError(HWND owner, const std::string& text, const std::string& caption, UINT style) {
  const std::string shown_caption = caption.empty() ? DialogCaption() : caption;
  return MessageBoxA(owner, text.c_str(), shown_caption.c_str(), style | MB_TOPMOST);
}

void DrainQuitMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}
