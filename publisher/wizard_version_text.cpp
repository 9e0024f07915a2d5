#include "wizard_version_text.h"

#include <cstdio>

#include "code_pages.h"
#include "translation_choice.h"
#include "wizard_version.h"

namespace {

constexpr uint16_t kKoreanLanguage = 0x0412;

}  // namespace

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
