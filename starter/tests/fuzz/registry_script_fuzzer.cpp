// libFuzzer target: the registration-script reader. Invariants: a refused script says on
// which line; an accepted one, written back (every name and text quoted), reads as the same
// tree, and no key name it accepted holds a backslash (which would write another key).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "registry_script.h"

namespace {

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

void WriteKeys(const std::vector<RegistryKeySpec>& keys, std::string* out) {
  for (const RegistryKeySpec& key : keys) {
    Require(key.name.find('\\') == std::string::npos && !key.name.empty());
    if (key.rule == RegistryKeyRule::kKeep) *out += "keep ";
    if (key.rule == RegistryKeyRule::kReplace) *out += "replace ";
    *out += Quoted(key.name);
    if (key.has_default) *out += " = " + Quoted(key.default_text);
    // Braces only where the reader found something in them: a leaf may sit at the deepest level.
    if (key.values.empty() && key.subkeys.empty()) {
      *out += "\n";
      continue;
    }
    *out += " {\n";
    for (const RegistryValueSpec& value : key.values) {
      *out += "val " + Quoted(value.name) + " = ";
      *out += value.is_dword ? "dword " + std::to_string(value.number) : Quoted(value.text);
      *out += "\n";
    }
    WriteKeys(key.subkeys, out);
    *out += "}\n";
  }
}

bool SameValues(const std::vector<RegistryValueSpec>& a, const std::vector<RegistryValueSpec>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].is_dword != b[i].is_dword) return false;
    if (a[i].is_dword ? a[i].number != b[i].number : a[i].text != b[i].text) return false;
  }
  return true;
}

bool SameKeys(const std::vector<RegistryKeySpec>& a, const std::vector<RegistryKeySpec>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].rule != b[i].rule || a[i].has_default != b[i].has_default ||
        a[i].default_text != b[i].default_text || !SameValues(a[i].values, b[i].values) ||
        !SameKeys(a[i].subkeys, b[i].subkeys)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<RegistryKeySpec> keys;
  std::string error;
  if (!ParseRegistryScript(text, &keys, &error)) {
    Require(error.compare(0, 5, "line ") == 0);
    return 0;
  }
  std::string written;
  WriteKeys(keys, &written);
  std::vector<RegistryKeySpec> again;
  Require(ParseRegistryScript(written, &again, &error));
  Require(SameKeys(keys, again));
  return 0;
}
