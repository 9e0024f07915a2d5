/*
 * Replays what the update wizard does with a release and reports the first step it would refuse.
 * CheckRelease follows the wizard's order: script URL, script text and fields, archive URL, the
 * signature when keys are given, the archive's digest against the hash list or the script, the run
 * wizard taken out of the zip, and its version text against the script's. Each refusal comes back
 * through Fault with a ReleaseFault and a message. Notes collect conditions that pass but weaken
 * the check, and on success the message describes what a player would get.
 */
#include "release_check.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "code_pages.h"
#include "file_hash_info.h"
#include "hash_decrypt.h"
#include "hash_info_list.h"
#include "portal_config.h"
#include "portal_urls.h"
#include "publish_defaults.h"
#include "publish_files.h"
#include "release_source.h"
#include "script_fetch.h"
#include "script_parse_error.h"
#include "script_text.h"
#include "sentence_parse.h"
#include "updater_resources.h"
#include "wizard_archive.h"
#include "wizard_version.h"
#include "code_pages.h"
#include "wizard_version_text.h"
#include "zip_archive.h"

namespace {

// Turns the parser's error code into words, and any code not listed falls to the catch-all text.
const char* ParseErrorWords(int error) {
  switch (error) {
    case SPE_BAD_GROUP_OPEN: return "a group opens where none may";
    case SPE_BAD_GROUP_CLOSE: return "a group closes where none is open";
    case SPE_MISSING_VERSION: return "a list key without its version number";
    case SPE_NOT_UPDATE_SCRIPT: return "the first line is not the [ZarvoUpdateFile] header";
    case SPE_NULL_LINE: return "an empty line where text is needed";
    default: return "unknown syntax (an unknown key outside a group, a NUL byte or a line of 1,024 characters or more)";
  }
}

// The lines of an INI section as the system's section reader returns them: "name=value"
// texts, each ended by a NUL, the last by two. Section names compare without regard to case.
std::string IniSection(const std::string& text, const std::string& section) {
  // Blank lines, ';' comments and lines before the first header are dropped. A header without ']'
  // leaves the reader outside every section, and a section that appears twice adds the lines of
  // both. For example, "[A]\r\nx=1\r\n[B]\r\ny=2" read for "a" gives "x=1\0\0", and a missing
  // section gives a lone "\0".
  std::string out;
  bool inside = false;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
    line.erase(0, lead);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      inside = close != std::string::npos && EqualsNoCase(line.substr(1, close - 1), section);
      continue;
    }
    if (inside) out += line + '\0';
  }
  return out + '\0';
}

// The system's number reader: leading digits of the key's value, fallback when absent.
int IniNumber(const std::string& text, const std::string& section, const std::string& key, int fallback) {
  const std::string lines = IniSection(text, section);
  // The loop stops at the empty string that ends the list, and the first line whose key matches
  // wins. atoi reads only leading digits, so "2 ; strict" gives 2 and "off" gives 0.
  for (size_t at = 0; at < lines.size() && lines[at] != '\0'; at = lines.find('\0', at) + 1) {
    const std::string line = lines.c_str() + at;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || !EqualsNoCase(TrimScriptText(line.substr(0, equals)), key)) continue;
    return std::atoi(TrimScriptText(line.substr(equals + 1)).c_str());
  }
  return fallback;
}

// Takes the result by value, so fields already filled in, such as the wizard URL and version, go
// out with the fault.
ReleaseCheckResult Fault(ReleaseCheckResult result, ReleaseFault fault, const std::string& message) {
  result.fault = fault;
  result.message = message;
  return result;
}

}  // namespace

const char* ReleaseFaultText(ReleaseFault fault) {
  switch (fault) {
// Each entry of ZV_RELEASE_FAULT_TABLE becomes one case, and a value outside the table reaches
// "unknown".
#define ZV_RELEASE_FAULT_CASE(name, text) \
  case ReleaseFault::k##name:            \
    return text;
    ZV_RELEASE_FAULT_TABLE(ZV_RELEASE_FAULT_CASE)
#undef ZV_RELEASE_FAULT_CASE
  }
  return "unknown";
}

ReleaseCheckResult CheckRelease(IReleaseSource* source, const std::string& script_url,
                                const std::vector<ZVReleasePublicKey>& keys) {
  ReleaseCheckResult result;
  if (CheckScriptUrl(script_url) != UR_SUCCESS) {
    return Fault(result, ReleaseFault::kScriptUrl,
                 "the script URL " + script_url + " is outside the first patch server's base " + kPortalPatchBaseUrl +
                     ": the update wizard refuses to start with it (INVALID_URL)");
  }

  // The script, fed to the parser line by line as the update wizard feeds it.
  std::string body, error;
  // The script is read under the same size limit as the wizard's script body.
  if (source->Fetch(script_url, CZVScriptBody::kMaxSize, &body, &error) != IReleaseSource::kFound) {
    return Fault(result, ReleaseFault::kScriptUnavailable, "the script cannot be read: " + error);
  }
  CSentenceParse parser;
  std::string error_text;
  // A failed feed leaves its code in parser.error, which picks the fault below.
  if (!FeedScriptLines(body, &parser, 0, nullptr, &error_text)) {
    // The line number comes from the error text's "Line N" prefix, and stays 0 when that prefix is
    // absent.
    int line = 0;
    std::sscanf(error_text.c_str(), "Line %d", &line);
    if (parser.error == SPE_NOT_UPDATE_SCRIPT) {
      return Fault(result, ReleaseFault::kNoHeader,
                   "script rejected at line " + std::to_string(line) +
                       ": no [ZarvoUpdateFile] header before it (the update wizard says the file is not an "
                       "update-information file)");
    }
    return Fault(result, ReleaseFault::kScriptLine,
                 "script rejected at line " + std::to_string(line) + ": " + ParseErrorWords(parser.error));
  }
  // Any code other than the four listed, success included, goes on to the wizard fields.
  switch (ValidateScript(parser, kScriptProgramName)) {
    case IDS_SCRIPT_NO_HEADER:
      return Fault(result, ReleaseFault::kNoHeader, "the script has no [ZarvoUpdateFile] header");
    case IDS_SCRIPT_NO_PROGRAM_NAME:
      return Fault(result, ReleaseFault::kNoProgramName, "the script names no ProgramName");
    case IDS_SCRIPT_PROGRAM_MISMATCH:
      return Fault(result, ReleaseFault::kProgramMismatch,
                   "program name mismatch: the script's ProgramName is \"" + Cp949ToUtf8(parser.program_name) +
                       "\", but the update wizard reads it as " + kScriptProgramName + "'s");
    case IDS_SCRIPT_NO_INSTALL_URL:
      return Fault(result, ReleaseFault::kNoInstallUrl, "the script names no FullInstallFileURL");
    default:
      break;
  }
  result.wizard_version = parser.wizard_version;
  result.wizard_url = parser.wizard_file_url;
  // A value of one character or less counts as absent. The version and URL are stored first, so
  // this fault and later ones still report them.
  if (parser.wizard_file_url.size() <= 1 || parser.wizard_version.size() <= 1) {
    return Fault(result, ReleaseFault::kNoWizard,
                 std::string("the script names no ") + (parser.wizard_file_url.size() <= 1 ? "WizardFile" : "WizardVersion") +
                     ": the update wizard cannot bring the run wizard up to date");
  }
  // The archive URL may lie under either the common CDN base or the test server base, while the
  // script URL was held to the patch base alone.
  if (CheckWizardUrl(parser.wizard_file_url) != UR_SUCCESS) {
    return Fault(result, ReleaseFault::kWizardUrl,
                 "the archive URL " + parser.wizard_file_url + " is outside the accepted bases " +
                     kPortalCdnCommonBaseUrl + " and " + kPortalTestServerBaseUrl + " (INVALID_URL)");
  }

  // A signed release proves itself before the archive is fetched; its archive is then checked
  // against the list the signature covers, never against a second download.
  std::string signed_list_url, signed_list;
  // With keys given, the signature and the hash list it covers are fetched before the archive.
  // VerifyRelease then judges the script body and that list together, and it fills result.serial.
  if (!keys.empty()) {
    std::string signature_url, signature;
    if (!DeriveReleaseSignatureUrl(script_url, &signature_url) ||
        source->Fetch(signature_url, kReleaseSignatureFileLimit, &signature, &error) != IReleaseSource::kFound) {
      return Fault(result, ReleaseFault::kSignatureUnavailable,
                   "the release signature " + signature_url + " cannot be read: " + error +
                       " (UPDATEWIZARD_CANT_READ_SIGNATURE)");
    }
    if (!DeriveHashInfoUrl(script_url, &signed_list_url) ||
        source->Fetch(signed_list_url, kHashInfoListLimit, &signed_list, &error) != IReleaseSource::kFound) {
      return Fault(result, ReleaseFault::kSignatureUnavailable,
                   "the hash list " + signed_list_url + " that the signature covers cannot be read: " + error +
                       " (UPDATEWIZARD_CANT_READ_SIGNATURE)");
    }
    const ZVReleaseVerdict verdict = VerifyRelease(signature, body, signed_list, keys, 0, &result.serial);
    if (verdict != ZVReleaseVerdict::kAccepted) {
      // A refused signature is parsed again only to add its serial and key id to the message. If
      // it does not parse, that note is left out.
      ZVReleaseSignature parsed;
      const std::string key_note = ParseReleaseSignature(signature, &parsed)
                                       ? " (serial " + std::to_string(parsed.serial) + ", key id " +
                                             FormatReleaseKeyId(parsed.key_id) + ")"
                                       : "";
      return Fault(result, ReleaseFault::kSignatureInvalid,
                   "the release signature " + signature_url + key_note + " is refused: " +
                       ReleaseVerdictName(verdict) + " (UPDATEWIZARD_INVALID_SIGNATURE)");
    }
    result.notes.push_back("release " + std::to_string(result.serial) +
                           " is signed by a given key; players who accepted a higher serial refuse it");
  }

  // The archive and its digest: the hash list's entry decides, else the script's.
  std::string archive;
  // The SHA-1 is taken over the archive bytes as fetched, so both the mismatch message and the
  // success message can quote it.
  if (source->Fetch(parser.wizard_file_url, kZipItemSizeLimit, &archive, &error) != IReleaseSource::kFound) {
    return Fault(result, ReleaseFault::kArchiveUnavailable, "the archive cannot be fetched: " + error);
  }
  result.archive_size = static_cast<int64_t>(archive.size());
  result.archive_digest = UpperHex(Sha1Digest(archive));
  CFileHashInfo verifier;
  std::string list_url = signed_list_url, list = signed_list;
  // A signed release reuses the list already verified. Otherwise the list is looked for next to
  // the script, and a missing list is only a note.
  const bool list_found = !keys.empty() || (DeriveHashInfoUrl(script_url, &list_url) &&
                                            source->Fetch(list_url, kHashInfoListLimit, &list, &error) ==
                                                IReleaseSource::kFound);
  if (list_found) {
    const std::string section = IniSection(list, kHashInfoSection);
    AddHashInfoEntries(section.data(), section.size(), &verifier);
    // The update wizard settles a mismatch by hashing the file on disk again, where every value
    // but 1 (off) and 2 (report only) is as strict as 0.
    const int check_type = IniNumber(list, kHashConfigSection, kHashConfigCheckTypeKey, CFileHashInfo::kCheckStrict);
    // For example, a CheckType of 3 or 7 is treated as 0, while 1 and 2 stay as they are.
    verifier.SetCheckType(check_type == CFileHashInfo::kCheckOff || check_type == CFileHashInfo::kCheckReportOnly
                              ? check_type
                              : CFileHashInfo::kCheckStrict);
  } else {
    result.notes.push_back("no hash-information list next to the script (" + list_url +
                           "): the script's WizardFileHash decides");
  }
  // The entry is looked up by the archive's bare list name. When present, it replaces the script's
  // WizardFileHash as the expected digest.
  const auto listed = verifier.GetExpectedDigests().find(kWizardArchiveListName);
  const bool list_decides = listed != verifier.GetExpectedDigests().end();
  const std::string expected = list_decides ? listed->second : parser.wizard_file_hash;
  if (verifier.GetCheckType() == CFileHashInfo::kCheckOff) {
    result.notes.push_back("the hash list's CheckType is 1: the update wizard checks no digest at all");
  } else if (verifier.GetCheckType() != CFileHashInfo::kCheckStrict) {
    result.notes.push_back("the hash list's CheckType is " + std::to_string(verifier.GetCheckType()) +
                           ": a wrong digest is reported but passes");
  }
  // An empty expected digest is only a note here, and whether the archive then passes is left to
  // VerifyStream.
  if (expected.empty()) {
    result.notes.push_back("neither the hash list nor the script gives the archive's digest: it is taken unchecked");
  }
  verifier.Update(archive.data(), archive.size());
  // The verdict comes from VerifyStream, which is also given the script's digest. expected and
  // list_decides only choose which source the message names.
  if (!verifier.VerifyStream(std::string("/") + kWizardArchiveListName, false, parser.wizard_file_hash.c_str())) {
    const std::string where = list_decides || expected.empty()
                                  ? std::string("the hash list's entry ") + kWizardArchiveListName
                                  : std::string("the script's WizardFileHash");
    return Fault(result, ReleaseFault::kDigestMismatch,
                 "digest mismatch: the archive's SHA-1 is " + result.archive_digest + ", " + where +
                     // Only an entry that did not decipher fails without an expected digest.
                     (expected.empty() || expected == kUndecipherableDigest
                          ? std::string(" does not decipher (and the script gives no digest)")
                          : " says " + expected));
  }

  // The run wizard in the archive, taken out as the update wizard takes it out.
  CTemporaryFile file;
  // The archive goes into a temporary file because OpenArchive reads from a path. The file is
  // removed when this function returns.
  if (!file.Create(archive, &error)) {
    return Fault(result, ReleaseFault::kArchiveUnavailable, "the archive cannot be put in the temporary folder");
  }
  ZVZipArchivePtr zip(OpenArchive(file.path().c_str(), nullptr));
  if (!zip) return Fault(result, ReleaseFault::kNotZip, "the archive at " + parser.wizard_file_url + " is not a zip file");
  int32_t index = -1;
  ZVZipEntry entry = {};
  if (FindItem(zip.get(), kWizardItemName, true, &index, &entry) != ZVZIP_OK) {
    return Fault(result, ReleaseFault::kMissingItem, std::string("the archive holds no ") + kWizardItemName);
  }
  std::string executable;
  char piece[65536];
  ZVZipResult status = ZVZIP_MORE_DATA;
  // The item comes out in 64 KiB pieces until ExtractItem stops returning ZVZIP_MORE_DATA. Any
  // other final status than ZVZIP_OK, or a length that differs from the entry's uncompressed size,
  // counts as damage.
  while (status == ZVZIP_MORE_DATA) {
    uint32_t delivered = 0;
    status = ExtractItem(zip.get(), index, piece, sizeof(piece), &delivered);
    if (status == ZVZIP_MORE_DATA) executable.append(piece, delivered);
  }
  if (status != ZVZIP_OK || static_cast<int64_t>(executable.size()) != entry.uncompressed_size) {
    return Fault(result, ReleaseFault::kDamagedItem,
                 std::string(kWizardItemName) + " cannot be taken out of the archive whole (damaged data or CRC-32)");
  }

  WizardVersionText version;
  // Without a readable version text, the wizard's version check cannot match, which the message
  // states as a download on every start.
  if (!ReadWizardVersion(executable, &version, &error)) {
    return Fault(result, ReleaseFault::kNoVersion,
                 std::string(kWizardItemName) + " in the archive: " + error +
                     "; the update wizard would download it on every start");
  }
  // The script's CP949 WizardVersion is compared with the item's FileVersion text through
  // WizardVersionsMatch. A mismatch means the player downloads the archive on every start.
  if (!WizardVersionsMatch(parser.wizard_version, version.file_text)) {
    return Fault(result, ReleaseFault::kVersionMismatch,
                 "version mismatch: the script's WizardVersion \"" + Cp949ToUtf8(parser.wizard_version) + "\" and " +
                     kWizardItemName + "'s FileVersion text \"" + Cp949ToUtf8(version.file_text) +
                     "\" never compare equal: the update wizard would download it on every start");
  }
  // The message names which source checked the digest: the hash list, the script, or neither.
  result.message = "the update wizard would accept this release: a player without run wizard " +
                   Cp949ToUtf8(parser.wizard_version) + " gets " + parser.wizard_file_url + " (" +
                   std::to_string(result.archive_size) + " bytes, SHA-1 " + result.archive_digest + ", " +
                   (list_decides ? "checked by the hash list" : expected.empty() ? "unchecked" : "checked by the script's digest") +
                   "); a player who has it starts it without a download";
  return result;
}
