// The one-line description of the player's computer that closes a hash-check report:
// "<product> <version>.<build>_<service pack>(<32|64>) , Browser:<browser> , Avatar Ver:<n>",
// at most 254 bytes. The text is built from facts gathered elsewhere (system_facts.h on
// Windows), so its rules are the same in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

constexpr size_t kMaxSystemDescriptionLength = 254;

struct ZVSystemFacts {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  std::string service_pack;  // the system's service-pack text, empty when there is none
  bool is_64bit = false;
  // Registry texts, each set only when it could be read; they stand for the product name,
  // the version and the build on systems newer than 6.1.
  std::optional<std::string> product_name;
  std::optional<std::string> current_version;
  std::optional<std::string> build_lab;
};

// True for systems newer than version 6.1. From there on the system reports 6.2 to a program
// that does not declare itself compatible with later versions, so the registry texts
// describe the system instead.
bool UsesRegistryVersionTexts(uint32_t major, uint32_t minor);

// The description of facts with the browser name and avatar version. The product is
// "Windows", the version "<major>.<minor>" and the build its number, unless
// UsesRegistryVersionTexts holds and the registry text of that place was read. A longer text
// is cut to kMaxSystemDescriptionLength bytes, never inside a double-byte character.
std::string FormatSystemDescription(const ZVSystemFacts& facts, const std::string& browser_name,
                                    int32_t avatar_version);

// The longest start of text that has at most max_length bytes and ends on a character
// boundary of the ANSI code page.
std::string CutAtCharacterBoundary(const std::string& text, size_t max_length);
