#include "release_writer.h"

#include <sys/stat.h>

#include "code_pages.h"
#include "hash_decrypt.h"
#include "hash_info_list.h"
#include "portal_config.h"
#include "portal_urls.h"
#include "publish_defaults.h"
#include "publish_files.h"
#include "release_check.h"
#include "release_key_file.h"
#include "release_signature.h"
#include "release_source.h"
#include "script_text.h"
#include "wizard_archive.h"

namespace {

// Executables beyond this are no run wizard; the update wizard takes out at most
// kZipItemSizeLimit anyway.
constexpr int64_t kExecutableLimit = 256LL << 20;

// A script value must reach the parser as written: no comment mark, no line break, no blank
// at either end, no control characters.
bool CheckScriptValue(const char* what, const std::string& value, std::string* error) {
  if (value.empty()) {
    *error = std::string(what) + " is empty";
    return false;
  }
  for (char c : value) {
    if (c == ';' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      *error = std::string(what) + " \"" + value + "\" holds a ';' or a control character, which the script cannot carry";
      return false;
    }
  }
  if (IsScriptSpace(value.front()) || IsScriptSpace(value.back())) {
    *error = std::string(what) + " \"" + value + "\" begins or ends with a blank";
    return false;
  }
  return true;
}

bool CheckUrlValue(const char* what, const std::string& value, std::string* error) {
  if (!CheckScriptValue(what, value, error)) return false;
  if (value.find(' ') != std::string::npos || value.compare(0, 7, "http://") != 0) {
    *error = std::string(what) + " \"" + value + "\" is not an http:// URL without blanks";
    return false;
  }
  return true;
}

// Signs the composed script and list: the serial follows the signature the site holds now.
// *public_key receives the key's public half, for the read-back check.
bool SignComposedRelease(const ReleaseSettings& settings, ReleaseFiles* files, ZVReleasePublicKey* public_key,
                         std::string* error) {
  ZVReleasePrivateKey key;
  if (!ReadReleaseKeyFile(settings.key_path, &key, error)) return false;
  *public_key = ReleasePublicKeyOf(key);
  if (!DeriveReleaseSignatureUrl(settings.script_url, &files->signature_url) ||
      !SitePathForUrl(settings.site, files->signature_url, &files->signature_path, error)) {
    if (error->empty()) *error = "the script URL must hold \".htm\" exactly once";
    return false;
  }
  struct stat info;
  if (stat(files->signature_path.c_str(), &info) == 0) {
    std::string current;
    ZVReleaseSignature parsed;
    if (!ReadWholeFile(files->signature_path, kReleaseSignatureFileLimit, &current, error) ||
        !ParseReleaseSignature(current, &parsed)) {
      if (settings.serial == 0) {
        *error = "the site's signature " + files->signature_path +
                 " cannot be read, so its serial is unknown: give --serial";
        return false;
      }
    } else {
      files->previous_serial = parsed.serial;
    }
  }
  files->serial = settings.serial != 0 ? settings.serial : files->previous_serial + 1;
  if (files->serial < files->previous_serial) {
    *error = "serial " + std::to_string(files->serial) + " is below the site's current release " +
             std::to_string(files->previous_serial) + ": players who took that one would refuse it";
    return false;
  }
  if (files->serial > kReleaseSerialMax) {
    *error = "the serial passes " + std::to_string(kReleaseSerialMax);
    return false;
  }
  files->signature = SignRelease(key, files->serial, files->script, files->hash_list);
  files->key_id = FormatReleaseKeyId(ReleaseKeyIdOf(*public_key));
  return !files->signature.empty();
}

}  // namespace

std::string ScriptText(const std::string& program, const std::string& display_name_cp949,
                       const std::string& install_url, const std::string& wizard_url,
                       const std::string& wizard_version, const std::string& enciphered_digest) {
  std::string text = "; Update information of the run wizard, written by zvpublish\r\n[ZarvoUpdateFile]\r\n";
  text += "ProgramName        " + program + "\r\n";
  if (!display_name_cp949.empty()) text += "DisplayName        " + display_name_cp949 + "\r\n";
  text += "FullInstallFileURL " + install_url + "\r\n";
  text += "WizardFile         " + wizard_url + "\r\n";
  text += "WizardVersion      " + wizard_version + "\r\n";
  text += "WizardFileHash     " + enciphered_digest + "\r\n";
  return text;
}

std::string HashListText(const std::string& enciphered_digest) {
  return std::string("[") + kHashInfoSection + "]\r\n" + kWizardArchiveListName + "=" + enciphered_digest + "\r\n\r\n[" +
         kHashConfigSection + "]\r\n" + kHashConfigCheckTypeKey + "=0\r\n";
}

bool ComposeRelease(const ReleaseSettings& settings, ReleaseFiles* files, std::string* error) {
  // Addresses, as the update wizard checks them.
  if (!CheckUrlValue("the script URL", settings.script_url, error) ||
      !CheckUrlValue("the archive URL", settings.wizard_url, error) ||
      !CheckUrlValue("the install URL", settings.install_url, error) ||
      !CheckScriptValue("the program name", settings.program, error)) {
    return false;
  }
  if (CheckScriptUrl(settings.script_url) != UR_SUCCESS) {
    *error = "the script URL " + settings.script_url + " is outside the first patch server's base " +
             kPortalPatchBaseUrl + ": the update wizard would refuse it";
    return false;
  }
  if (CheckWizardUrl(settings.wizard_url) != UR_SUCCESS) {
    *error = "the archive URL " + settings.wizard_url + " is outside the accepted bases " + kPortalCdnCommonBaseUrl +
             " and " + kPortalTestServerBaseUrl + ": the update wizard would refuse it";
    return false;
  }
  if (!DeriveHashInfoUrl(settings.script_url, &files->list_url)) {
    *error = "the script URL " + settings.script_url +
             " must hold \".htm\" exactly once: the hash list's URL is made from it (.htm -> _hash.htm)";
    return false;
  }
  if (!EqualsNoCase(settings.program, kScriptProgramName)) {
    *error = "the program name \"" + settings.program + "\" would be refused: the update wizard reads every script as " +
             kScriptProgramName + "'s";
    return false;
  }
  std::string display_name;
  if (!settings.display_name.empty() &&
      (!CheckScriptValue("the display name", settings.display_name, error) ||
       !Utf8ToCp949(settings.display_name, &display_name))) {
    if (error->empty()) *error = "the display name has characters the Korean code page cannot hold";
    return false;
  }
  if (!SitePathForUrl(settings.site, settings.script_url, &files->script_path, error) ||
      !SitePathForUrl(settings.site, files->list_url, &files->list_path, error) ||
      !SitePathForUrl(settings.site, settings.wizard_url, &files->archive_path, error)) {
    return false;
  }
  if (files->archive_path == files->script_path || files->archive_path == files->list_path) {
    *error = "the archive URL and the script URL name the same file";
    return false;
  }

  // The executable and its version.
  std::string executable;
  if (!ReadWholeFile(settings.wizard_path, kExecutableLimit, &executable, error)) return false;
  if (!ReadWizardVersion(executable, &files->version, error)) {
    *error = settings.wizard_path + ": " + *error;
    return false;
  }
  struct stat info;
  const int64_t modified = stat(settings.wizard_path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_mtime) : 0;

  // The archive, made in the temporary folder and read back: its bytes are what is hashed.
  CTemporaryFile scratch;
  if (!scratch.Create(std::string(), error) || !WriteWizardArchive(scratch.path(), executable, modified, error) ||
      !ReadWholeFile(scratch.path(), kExecutableLimit * 2, &files->archive, error)) {
    return false;
  }
  const std::string digest = Sha1Digest(files->archive);
  files->digest_hex = UpperHex(digest);
  std::string enciphered;
  if (!EncryptHash(digest, &enciphered)) {
    *error = "the digest cannot be enciphered";
    return false;
  }
  files->script = ScriptText(settings.program, display_name, settings.install_url, settings.wizard_url,
                             files->version.script_version, enciphered);
  files->hash_list = HashListText(enciphered);

  std::vector<ZVReleasePublicKey> keys;
  if (!settings.key_path.empty()) {
    ZVReleasePublicKey public_key;
    if (!SignComposedRelease(settings, files, &public_key, error)) return false;
    keys.push_back(public_key);
  } else {
    // A site that held signed releases keeps them signed: the old signature would no longer
    // match, and players with keys built in would refuse the release.
    std::string signature_url, signature_path, ignored;
    if (DeriveReleaseSignatureUrl(settings.script_url, &signature_url) &&
        SitePathForUrl(settings.site, signature_url, &signature_path, &ignored)) {
      struct stat info;
      if (stat(signature_path.c_str(), &info) == 0) {
        *error = "the site holds a release signature (" + signature_path +
                 "): sign this release too (--key FILE), or remove that file if the portal stopped signing";
        return false;
      }
    }
  }

  // Read back as the update wizard would read it, before anything is published.
  CMemorySource source;
  source.Put(settings.script_url, files->script);
  source.Put(files->list_url, files->hash_list);
  source.Put(settings.wizard_url, files->archive);
  if (!files->signature.empty()) source.Put(files->signature_url, files->signature);
  const ReleaseCheckResult check = CheckRelease(&source, settings.script_url, keys);
  if (check.fault != ReleaseFault::kNone) {
    *error = "the release would be refused: " + check.message;
    return false;
  }
  return true;
}

bool PublishRelease(const ReleaseFiles& files, std::string* error) {
  CStagedFile archive(files.archive_path), list(files.list_path), script(files.script_path);
  if (files.signature.empty()) {
    return archive.Write(files.archive, error) && list.Write(files.hash_list, error) &&
           script.Write(files.script, error) && archive.Commit(error) && list.Commit(error) && script.Commit(error);
  }
  CStagedFile signature(files.signature_path);
  return archive.Write(files.archive, error) && list.Write(files.hash_list, error) &&
         signature.Write(files.signature, error) && script.Write(files.script, error) && archive.Commit(error) &&
         list.Commit(error) && signature.Commit(error) && script.Commit(error);
}
