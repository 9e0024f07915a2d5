// The registration script of a COM server: the registry tree it writes, with a removal rule
// for every key, read from a small text form. Platform-free; registrar.h applies it.
//
// Text form (ASCII; "#" starts a comment that runs to the end of the line):
//   script := key*
//   key    := [rule] name ["=" text] ["{" (key | value)* "}"]
//   rule   := "keep"      never deleted at unregistration
//           | "replace"   deleted with everything in it before it is written, and deleted
//                         whole at unregistration
//             (none)      written at registration; at unregistration its subkeys are
//                         handled first, the values the script gave it are deleted, and the
//                         key goes when nothing else is left in it
//   value  := "val" name "=" (text | "dword" number)
//   name   := a bare word of letters, digits, '_', '.' and '-', or a text
//   text   := characters in double quotes; a double quote inside is written twice
// A key's text after "=" is its default value. "%MODULE%" in a text is replaced by the
// server's path when the script is applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RegistryKeyRule { kNormal, kKeep, kReplace };

struct RegistryValueSpec {
  std::string name;
  bool is_dword = false;
  std::string text;     // when not is_dword
  uint32_t number = 0;  // when is_dword
};

struct RegistryKeySpec {
  std::string name;
  RegistryKeyRule rule = RegistryKeyRule::kNormal;
  bool has_default = false;
  std::string default_text;
  std::vector<RegistryValueSpec> values;
  std::vector<RegistryKeySpec> subkeys;
};

// Reads a script. False with *error ("line <n>: <what>") when the text is not of the form
// above; *keys is then unspecified.
bool ParseRegistryScript(const std::string& text, std::vector<RegistryKeySpec>* keys, std::string* error);
