// CSentenceParse: the parser of update-information scripts. The caller feeds the script
// one line at a time and reads the parsed record's fields afterwards.
//
// Format (single-byte text in the ANSI code page, lines of at most 1,023 characters):
//   [ZarvoUpdateFile]                 header, before any other non-empty line
//   ; comment                         everything from the first ';' on is dropped
//   Key value                         key up to the first blank, value trimmed
//   UpdateFileList 12                 a list key, then a group of items:
//   {
//   name:value, name2, ...            items, split at ',' and then at the first ':'
//   }
// Keys are compared without regard to letter case; an unknown key is an item line, which
// is an error outside a group. The record is never cleared: later lines and scripts
// overwrite earlier values, and the line number keeps counting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "script_parse_error.h"

class ScriptFileLists;

// Turns the enciphered "WizardFileHash" value into upper-case hexadecimal digest text;
// false when it cannot be deciphered.
using ScriptHashDecipher = std::function<bool(const std::string& enciphered, std::string* hex_digest)>;

// The decipher the update wizard uses: the hash-information list's, with its default key and
// initialisation vector.
bool DecipherWizardFileHash(const std::string& enciphered, std::string* hex_digest);

// Ids of the keys; "last key id" holds the most recent one.
enum ScriptKeyId : int32_t {
  SKI_NONE = 0,
  SKI_HEADER = 1,
  SKI_PROGRAM_NAME = 2,
  SKI_BASE_CLIENT_FOLDER = 3,
  SKI_DISPLAY_NAME = 4,
  SKI_FULL_INSTALL_FILE_URL = 5,
  SKI_FULL_INSTALL_FILE_HASH = 6,
  SKI_UPDATE_BASE_URL = 7,
  SKI_EXTRA_BASE_URL = 8,
  SKI_EXTRA_FILE_LIST = 9,
  SKI_UPDATE_FILE_LIST = 10,
  SKI_WIZARD_BACK_COLOR = 11,
  SKI_WIZARD_TEXT = 12,
  SKI_WIZARD_LINE_COLOR = 13,
  SKI_WIZARD_DISABLE_TEXT_COLOR = 14,
  SKI_WIZARD_BACK_IMAGE_URL = 15,
  SKI_WIZARD_FILE = 16,
  SKI_WIZARD_VERSION = 17,
  SKI_WIZARD_FILE_HASH = 18,
  SKI_EXE_ZIP_FILE = 19,
  SKI_ROOT_PROG_FOLDER = 20,
  SKI_UNINST_DISPLAY_NAME = 21,
  SKI_ICON_FILE_NAME = 22,
  SKI_ICON_NAME = 23,
  SKI_ICON_TARGET = 24,
  SKI_ICON_DESC = 25,
  SKI_SHOW_DEF_START_PAGE_SET = 26,
  SKI_IS_URL_SHORTCUT = 27,
  SKI_EXTRA_ICON_FILE_URL = 28,
  SKI_EXTRA_ICON_FILE_NAME = 29,
  SKI_EXTRA_ICON_URL = 30,
  SKI_EXTRA_ICON_DESC = 31,
  SKI_EXTRA_ICON_VERSION = 32,
  SKI_INSTALL_PARAMETER = 33,
  SKI_INSTALL_FILE_LIST = 34,
  SKI_DELETE_FILE_LIST = 35,
};

struct ScriptRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class CSentenceParse {
 public:
  explicit CSentenceParse(ScriptHashDecipher decipher = DecipherWizardFileHash);
  CSentenceParse(const CSentenceParse&) = delete;
  CSentenceParse& operator=(const CSentenceParse&) = delete;
  virtual ~CSentenceParse() = default;

  // Parses one line (a null line is rejected). Items of list groups go into lists when it
  // is given; otherwise they are checked for syntax only. current_version decides which
  // update-list groups are collected (those with a higher list version) and sets
  // has_current_update_list. False when the line is rejected; error_text and error then
  // say why. Without a decipher, "WizardFileHash" leaves the stored hash empty.
  bool ParseLine(const char* line, int32_t current_version, ScriptFileLists* lists);

  // Starts a new script: the line number counts from 1 again, and the header, the open
  // group and the last key must come from the new script's own lines. Values parsed
  // earlier stay. Without this call the record goes on across scripts.
  void BeginScript();

  bool header_seen = false;
  int32_t last_key_id = SKI_NONE;
  int32_t update_list_version = 0;
  int32_t extra_list_version = 0;
  int32_t min_update_version = 0;
  int32_t highest_update_list_version = 0;
  bool has_current_update_list = false;
  bool install_file_is_exe_zip = false;
  bool install_parameter = false;
  int32_t line_number = 0;
  std::string error_text;  // "Line %d : %s"
  int error = SPE_NONE;    // kind of the last rejected line

  std::string program_name;
  std::string full_install_file_url;
  std::string full_install_file_hash;
  std::string update_base_url;
  std::string extra_base_url;
  std::string base_client_folder;
  std::string display_name;
  std::string root_prog_folder;  // with "\" appended
  std::string uninst_display_name;
  std::string wizard_file_url;
  std::string wizard_version;
  std::string wizard_file_hash;  // deciphered, upper-case hexadecimal; kUndecipherableDigest
                                 // when the script's value did not decipher

  // Colours are 0x00BBGGRR, red in the lowest byte.
  uint32_t back_color = 0x00EAEAEB;
  uint32_t text_color = 0x00000000;
  uint32_t line_color = 0x00D4CFD0;
  uint32_t disabled_text_color = 0x00C4C4C4;
  std::string back_image_url;
  ScriptRect text_rect = {0, 0, 430, 120};

  std::string extra_icon_file_url;
  std::string extra_icon_file_name;
  std::string extra_icon_url;
  std::string extra_icon_desc;
  std::string extra_icon_version;

  bool in_group = false;

 private:
  bool Reject(int error_kind);
  // Applies a known key; false with the error kind in *error_kind when the line is
  // rejected. Returns true and leaves *known false for an unknown key.
  bool ApplyKey(const std::string& key, const std::string& value, int32_t current_version,
                ScriptFileLists* lists, bool* known, int* error_kind);
  void ApplyItems(const std::string& text, int32_t current_version, ScriptFileLists* lists);

  ScriptHashDecipher decipher_;
};
