// Composing and writing one release: the run wizard's archive, the update-information script
// and the hash-information list next to it, all checked by reading them back the way the
// update wizard does (release_check.h) before anything is published.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wizard_version_text.h"

struct ReleaseSettings {
  std::string wizard_path;
  std::string site;
  std::string program;
  std::string script_url;
  std::string wizard_url;
  std::string install_url;
  std::string display_name;  // UTF-8; empty for none
  std::string key_path;      // the release key file; empty for an unsigned release
  uint64_t serial = 0;       // the signed release's serial; 0: one more than the site's current
};

struct ReleaseFiles {
  std::string archive;    // the zip file's bytes
  std::string script;     // CP949 text, CR LF line ends
  std::string hash_list;
  std::string list_url;
  WizardVersionText version;
  std::string digest_hex;  // the archive's SHA-1
  std::string archive_path, script_path, list_path;  // in the site folder
  // A signed release: the signature file's bytes, its URL and path, its serial, and the
  // serial of the signature the site held before (0 when none).
  std::string signature, signature_url, signature_path;
  uint64_t serial = 0, previous_serial = 0;
  std::string key_id;
};

// Checks the settings and the executable, and composes the release in memory (signed with the
// key file when one is named). False with *error naming what the update wizard would refuse,
// or a serial that players who took the site's current release would refuse.
bool ComposeRelease(const ReleaseSettings& settings, ReleaseFiles* files, std::string* error);

// The script's text (also used by tests to build releases with faults).
std::string ScriptText(const std::string& program, const std::string& display_name_cp949,
                       const std::string& install_url, const std::string& wizard_url,
                       const std::string& wizard_version, const std::string& enciphered_digest);
std::string HashListText(const std::string& enciphered_digest);

// Writes the composed files under temporary names and moves them in place: archive, then
// list, then signature, then script, so that a client that reads the new script finds what it
// names. False with *error; nothing is left behind then.
bool PublishRelease(const ReleaseFiles& files, std::string* error);
