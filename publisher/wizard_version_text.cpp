#include "wizard_version_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "translation_choice.h"
#include "wizard_version.h"

namespace {

constexpr uint16_t kKoreanLanguage = 0x0412;

struct IconvCloser {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

// Converts bytes between code sets; false at the first character without a form in to
// (unless substitute is set, which writes '?' for it and goes on).
bool Convert(const char* to, const char* from, const std::string& in, std::string* out, size_t unit = 1,
             bool substitute = false) {
  out->clear();
  iconv_t raw = iconv_open(to, from);
  if (raw == reinterpret_cast<iconv_t>(-1)) return false;
  std::unique_ptr<void, IconvCloser> descriptor(raw);
  char* source = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[256];
  while (left > 0) {
    char* target = buffer;
    size_t room = sizeof(buffer);
    const size_t result = iconv(raw, &source, &left, &target, &room);
    out->append(buffer, static_cast<size_t>(target - buffer));
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      if (!substitute || left < unit) return false;
      out->push_back('?');
      source += unit;
      left -= unit;
    }
  }
  return true;
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

}  // namespace

bool Utf16ToCp949(const std::u16string& text, std::string* out) { return Convert("CP949", "UTF-16LE", Narrow(text), out); }
bool Utf8ToCp949(const std::string& text, std::string* out) { return Convert("CP949", "UTF-8", text, out); }
std::string Cp949ToUtf8(const std::string& text) {
  std::string out;
  Convert("UTF-8", "CP949", text, &out, 1, true);
  return out;
}

bool ReadWizardVersion(const std::string& executable, WizardVersionText* version, std::string* error) {
  CVersionResource resource;
  if (!resource.ParseExecutable(executable, error)) return false;
  if (resource.has_fixed()) {
    const CVersionResource::Fixed& fixed = resource.fixed();
    char text[64];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", fixed.file_version_ms >> 16, fixed.file_version_ms & 0xFFFF,
                  fixed.file_version_ls >> 16, fixed.file_version_ls & 0xFFFF);
    version->fixed_version = text;
  }
  // The text a Korean user's update wizard reads, and the one of every language the
  // resource names: all must agree, or some players would update on every start.
  std::u16string text;
  if (!ReadWizardFileVersionText(resource, kKoreanLanguage, &text) || text.empty()) {
    *error = resource.translations().empty()
                 ? "the version resource has no translation table, so the update wizard reads no FileVersion text"
                 : "the version resource has no FileVersion text in the translation the update wizard reads";
    return false;
  }
  for (uint32_t entry : resource.translations()) {
    std::u16string other;
    ReadWizardFileVersionText(resource, TranslationLanguage(entry), &other);
    if (other != text) {
      char language[16];
      std::snprintf(language, sizeof(language), "%04X", TranslationLanguage(entry));
      *error = std::string("the FileVersion text differs between translations (language ") + language +
               " reads another one): players would see different versions";
      return false;
    }
  }
  if (!Utf16ToCp949(text, &version->file_text)) {
    *error = "the FileVersion text has characters the Korean code page cannot hold";
    return false;
  }
  if (version->file_text.find('.') != std::string::npos) {
    *error = "the FileVersion text \"" + Cp949ToUtf8(version->file_text) +
             "\" has dots: the update wizard turns the script's dots into commas, so no WizardVersion "
             "ever compares equal (write it as \"1, 0, 2, 3\")";
    return false;
  }
  version->script_version = version->file_text;
  for (char& c : version->script_version) {
    if (c == ',') c = '.';
  }
  if (!WizardVersionsMatch(version->script_version, version->file_text)) {
    *error = "the FileVersion text \"" + Cp949ToUtf8(version->file_text) + "\" never compares equal to a script's version";
    return false;
  }
  return true;
}
