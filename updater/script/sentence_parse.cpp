#include "sentence_parse.h"

#include <cstdio>
#include <utility>

#include "hash_decrypt.h"
#include "script_file_lists.h"
#include "script_settings.h"
#include "script_text.h"

namespace {

// Keys that set no last-key id.
constexpr int32_t kMinUpdateVersionKey = -1;
constexpr int32_t kGroupOpenKey = -2;
constexpr int32_t kGroupCloseKey = -3;

struct ScriptKey {
  const char* name;
  int32_t id;
};

// In the order in which lines are matched.
constexpr ScriptKey kScriptKeys[] = {
    {"ProgramName", SKI_PROGRAM_NAME},
    {"BaseClientFolder", SKI_BASE_CLIENT_FOLDER},
    {"DisplayName", SKI_DISPLAY_NAME},
    {"FullInstallFileURL", SKI_FULL_INSTALL_FILE_URL},
    {"FullInstallFileHash", SKI_FULL_INSTALL_FILE_HASH},
    {"UpdateBaseURL", SKI_UPDATE_BASE_URL},
    {"ExtraBaseURL", SKI_EXTRA_BASE_URL},
    {"ExtraFileList", SKI_EXTRA_FILE_LIST},
    {"UpdateFileList", SKI_UPDATE_FILE_LIST},
    {"WizardBackColor", SKI_WIZARD_BACK_COLOR},
    {"WizardText", SKI_WIZARD_TEXT},
    {"WizardLineColor", SKI_WIZARD_LINE_COLOR},
    {"WizardDisableTextColor", SKI_WIZARD_DISABLE_TEXT_COLOR},
    {"WizardBackImageURL", SKI_WIZARD_BACK_IMAGE_URL},
    {"WizardFile", SKI_WIZARD_FILE},
    {"WizardVersion", SKI_WIZARD_VERSION},
    {"WizardFileHash", SKI_WIZARD_FILE_HASH},
    {"EXEZipFile", SKI_EXE_ZIP_FILE},
    {"RootProgFolder", SKI_ROOT_PROG_FOLDER},
    {"UninstDisplayName", SKI_UNINST_DISPLAY_NAME},
    {"IconFileName", SKI_ICON_FILE_NAME},
    {"IconName", SKI_ICON_NAME},
    {"IconTarget", SKI_ICON_TARGET},
    {"IconDesc", SKI_ICON_DESC},
    {"ShowDefStartPageSet", SKI_SHOW_DEF_START_PAGE_SET},
    {"IsURLShortCut", SKI_IS_URL_SHORTCUT},
    {"ExtraIconFileURL", SKI_EXTRA_ICON_FILE_URL},
    {"ExtraIconFileName", SKI_EXTRA_ICON_FILE_NAME},
    {"ExtraIconURL", SKI_EXTRA_ICON_URL},
    {"ExtraIconDesc", SKI_EXTRA_ICON_DESC},
    {"ExtraIconVersion", SKI_EXTRA_ICON_VERSION},
    {"InstallParameter", SKI_INSTALL_PARAMETER},
    {"InstallParam", SKI_INSTALL_PARAMETER},
    {"InstallFileList", SKI_INSTALL_FILE_LIST},
    {"DeleteFileList", SKI_DELETE_FILE_LIST},
    {"MinUpdateVersion", kMinUpdateVersionKey},
    {"{", kGroupOpenKey},
    {"}", kGroupCloseKey},
};

const char kHeader[] = "[ZarvoUpdateFile]";

bool FindKey(const std::string& key, int32_t* id) {
  for (const ScriptKey& entry : kScriptKeys) {
    if (EqualsNoCase(key, entry.name)) {
      *id = entry.id;
      return true;
    }
  }
  return false;
}

bool OpensGroup(int32_t last_key_id) {
  return last_key_id == SKI_EXTRA_FILE_LIST || last_key_id == SKI_UPDATE_FILE_LIST ||
         last_key_id == SKI_INSTALL_FILE_LIST || last_key_id == SKI_DELETE_FILE_LIST;
}

void SetFlagWhenTrue(bool* flag, const std::string& value) {
  if (IsScriptTrue(value)) *flag = true;
}

// The process-wide buffers take the record's value when it is longer than 1 character.
void CopySettingWhenLonger(char* buffer, size_t capacity, const std::string& value) {
  if (value.size() > 1) CopyBounded(buffer, capacity, value);
}

}  // namespace

bool DecipherWizardFileHash(const std::string& enciphered, std::string* hex_digest) {
  return DecryptHash(enciphered, hex_digest);
}

CSentenceParse::CSentenceParse(ScriptHashDecipher decipher) : decipher_(std::move(decipher)) {}

void CSentenceParse::BeginScript() {
  line_number = 0;
  header_seen = false;
  in_group = false;
  last_key_id = SKI_NONE;
  error = SPE_NONE;
  error_text.clear();
}

bool CSentenceParse::Reject(int error_kind) {
  error = error_kind;
  char prefix[32];
  std::snprintf(prefix, sizeof(prefix), "Line %d : ", static_cast<int>(line_number));
  const char* message = GetScriptParseErrorMessage(error_kind);
  error_text = std::string(prefix) + (message ? message : "");
  return false;
}

bool CSentenceParse::ParseLine(const char* line, int32_t current_version, ScriptFileLists* lists) {
  if (line_number < INT32_MAX) ++line_number;
  if (line == nullptr) return Reject(SPE_NULL_LINE);

  ScriptLine parts;
  if (!SplitScriptLine(line, &parts)) return true;

  if (EqualsNoCase(parts.key, kHeader)) {
    header_seen = true;
    last_key_id = SKI_HEADER;
    return true;
  }
  if (!header_seen) return Reject(SPE_NOT_UPDATE_SCRIPT);

  bool known = false;
  int error_kind = SPE_NONE;
  if (!ApplyKey(parts.key, parts.value, current_version, lists, &known, &error_kind)) return Reject(error_kind);
  if (known) return true;

  if (!in_group) return Reject(SPE_UNKNOWN_SYNTAX);
  ApplyItems(parts.text, current_version, lists);
  return true;
}

bool CSentenceParse::ApplyKey(const std::string& key, const std::string& value, int32_t current_version,
                              ScriptFileLists* lists, bool* known, int* error_kind) {
  int32_t id = SKI_NONE;
  *known = FindKey(key, &id);
  if (!*known) return true;

  ZVScriptSettings& settings = GetScriptSettings();
  int32_t number = 0;
  switch (id) {
    case SKI_PROGRAM_NAME:
      program_name = value;
      if (base_client_folder.empty()) base_client_folder = program_name;
      if (display_name.empty()) display_name = program_name;
      break;
    case SKI_BASE_CLIENT_FOLDER:
      base_client_folder = value;
      break;
    case SKI_DISPLAY_NAME:
      display_name = value;
      break;
    case SKI_FULL_INSTALL_FILE_URL:
      full_install_file_url = value;
      if (lists) lists->AddFullInstallFile(value);
      break;
    case SKI_FULL_INSTALL_FILE_HASH:
      full_install_file_hash = value;
      if (lists) lists->SetLastInstallValue(value);
      break;
    case SKI_UPDATE_BASE_URL:
      update_base_url = value;
      break;
    case SKI_EXTRA_BASE_URL:
      extra_base_url = value;
      break;
    case SKI_EXTRA_FILE_LIST:
      if (!ParseScriptNumber(value, &number)) {
        *error_kind = SPE_MISSING_VERSION;
        return false;
      }
      extra_list_version = number;
      break;
    case SKI_UPDATE_FILE_LIST:
      if (!ParseScriptNumber(value, &number)) {
        *error_kind = SPE_MISSING_VERSION;
        return false;
      }
      update_list_version = number;
      if (number > highest_update_list_version) highest_update_list_version = number;
      if (number == current_version) has_current_update_list = true;
      break;
    case SKI_WIZARD_BACK_COLOR:
      ParseScriptColour(value, &back_color);
      break;
    case SKI_WIZARD_TEXT:
      ParseScriptColour(value, &text_color);
      break;
    case SKI_WIZARD_LINE_COLOR:
      ParseScriptColour(value, &line_color);
      break;
    case SKI_WIZARD_DISABLE_TEXT_COLOR:
      ParseScriptColour(value, &disabled_text_color);
      break;
    case SKI_WIZARD_BACK_IMAGE_URL:
      back_image_url = value;
      break;
    case SKI_WIZARD_FILE:
      wizard_file_url = value;
      break;
    case SKI_WIZARD_VERSION:
      wizard_version = value;
      break;
    case SKI_WIZARD_FILE_HASH: {
      std::string digest;
      if (decipher_ && decipher_(value, &digest)) {
        wizard_file_hash = digest;
      } else {
        // A digest that was given must not turn into none: it then never matches.
        wizard_file_hash = kUndecipherableDigest;
      }
      break;
    }
    case SKI_EXE_ZIP_FILE:
      SetFlagWhenTrue(&install_file_is_exe_zip, value);
      break;
    case SKI_ROOT_PROG_FOLDER:
      root_prog_folder = value + "\\";
      CopySettingWhenLonger(settings.root_prog_folder, sizeof(settings.root_prog_folder), root_prog_folder);
      break;
    case SKI_UNINST_DISPLAY_NAME:
      uninst_display_name = value;
      CopySettingWhenLonger(settings.uninst_display_name, sizeof(settings.uninst_display_name),
                            uninst_display_name);
      break;
    case SKI_ICON_FILE_NAME:
      settings.icon_file_name = value;
      break;
    case SKI_ICON_NAME:
      settings.icon_name = value;
      break;
    case SKI_ICON_TARGET:
      settings.icon_target = value;
      break;
    case SKI_ICON_DESC:
      settings.icon_desc = value;
      break;
    case SKI_SHOW_DEF_START_PAGE_SET:
      // Not a version: a value without digits leaves the setting as it was.
      if (ParseScriptNumber(value, &number)) settings.show_def_start_page_set = number;
      break;
    case SKI_IS_URL_SHORTCUT:
      SetFlagWhenTrue(&settings.is_url_shortcut, value);
      break;
    case SKI_EXTRA_ICON_FILE_URL:
      extra_icon_file_url = value;
      break;
    case SKI_EXTRA_ICON_FILE_NAME:
      extra_icon_file_name = value;
      break;
    case SKI_EXTRA_ICON_URL:
      extra_icon_url = value;
      break;
    case SKI_EXTRA_ICON_DESC:
      extra_icon_desc = value;
      break;
    case SKI_EXTRA_ICON_VERSION:
      extra_icon_version = value;
      break;
    case SKI_INSTALL_PARAMETER:
      SetFlagWhenTrue(&install_parameter, value);
      SetFlagWhenTrue(&settings.install_parameter, value);
      break;
    case SKI_INSTALL_FILE_LIST:
    case SKI_DELETE_FILE_LIST:
      break;
    case kMinUpdateVersionKey:
      if (!ParseScriptNumber(value, &number)) {
        *error_kind = SPE_MISSING_VERSION;
        return false;
      }
      min_update_version = number;
      return true;
    case kGroupOpenKey:
      if (!OpensGroup(last_key_id)) {
        *error_kind = SPE_BAD_GROUP_OPEN;
        return false;
      }
      in_group = true;
      return true;
    case kGroupCloseKey:
      if (!OpensGroup(last_key_id)) {
        *error_kind = SPE_BAD_GROUP_CLOSE;
        return false;
      }
      in_group = false;
      last_key_id = SKI_NONE;
      return true;
  }
  last_key_id = id;
  return true;
}

void CSentenceParse::ApplyItems(const std::string& text, int32_t current_version, ScriptFileLists* lists) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = TrimScriptText(text.substr(start, comma - start));
    start = comma + 1;
    if (item.empty() || lists == nullptr) continue;

    std::string name;
    std::string value;
    switch (last_key_id) {
      case SKI_UPDATE_FILE_LIST:
        if (current_version < update_list_version) {
          SplitScriptItem(item, &name, &value);
          lists->AddUpdateItem(update_list_version, name, 1, value);
        }
        break;
      case SKI_INSTALL_FILE_LIST:
        SplitScriptItem(item, &name, &value);
        lists->AddInstallItem(name, value);
        break;
      case SKI_DELETE_FILE_LIST:
        lists->AddDeleteItem(item);
        break;
      default:
        break;
    }
  }
}
