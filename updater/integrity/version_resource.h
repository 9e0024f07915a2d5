// CVersionResource: the version resource of a Windows executable read from the file's bytes,
// without the system's version calls, so that tools on any platform see what
// CFileVersionInfo (file_version_info.h) sees on Windows.
//
// Layout read: the PE headers give the resource directory (data directory 2); its tree is
// type 16 (version) -> id 1 -> a language (neutral first, else the first listed) -> the data.
// That data is the block VS_VERSIONINFO: nodes of {length, value length, type, UTF-16 key,
// padding to 4 bytes, value, padding, children}, the root holding the fixed block
// (VS_FIXEDFILEINFO), "StringFileInfo" holding one table per translation (key "LLLLCCCC" in
// hex) of text values, and "VarFileInfo" holding "Translation", an array of 32-bit entries.
// The file is hostile input: every offset and length is checked against the bytes there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CVersionResource {
 public:
  struct Fixed {
    uint32_t signature = 0;  // 0xFEEF04BD
    uint32_t file_version_ms = 0;
    uint32_t file_version_ls = 0;
    uint32_t product_version_ms = 0;
    uint32_t product_version_ls = 0;
  };
  struct StringTable {
    std::string key;  // as stored, e.g. "041204B0"
    std::vector<std::pair<std::string, std::u16string>> values;  // names are ASCII
  };

  // Reads the version resource of a PE file (32 or 64 bit) given as its bytes. False, with
  // *error saying what is missing or broken, when there is none to read.
  bool ParseExecutable(const std::string& image, std::string* error);
  // Reads a VS_VERSIONINFO block (the resource's data). False with *error when the block's
  // root is not one.
  bool ParseBlock(const uint8_t* data, size_t size, std::string* error);

  bool has_fixed() const { return has_fixed_; }
  const Fixed& fixed() const { return fixed_; }
  const std::vector<uint32_t>& translations() const { return translations_; }
  const std::vector<StringTable>& tables() const { return tables_; }

  // The text name in the table of translation (table keys compared without regard to case),
  // cut at its first NUL. False when there is no such table or value.
  bool FindText(uint32_t translation, const std::string& name, std::u16string* value) const;

 private:
  bool has_fixed_ = false;
  Fixed fixed_;
  std::vector<uint32_t> translations_;
  std::vector<StringTable> tables_;
};

// "FileVersion" of the translation that the update wizard reads for a user whose default
// language is user_language (translation_choice.h), spaces removed, as UTF-16. False when the
// resource has no translation table or that translation has no such text: the update wizard
// then reads an empty text.
bool ReadWizardFileVersionText(const CVersionResource& resource, uint16_t user_language, std::u16string* text);
