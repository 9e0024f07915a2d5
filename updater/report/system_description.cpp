// Formatting of the system description from gathered facts.
#include "system_description.h"

#include "mbcs_text.h"

bool UsesRegistryVersionTexts(uint32_t major, uint32_t minor) {
  // 64-bit arithmetic: the numbers come from the system and are not trusted to be small.
  return uint64_t{minor} + 10 * uint64_t{major} > 61;
}

std::string FormatSystemDescription(const ZVSystemFacts& facts, const std::string& browser_name,
                                    int32_t avatar_version) {
  std::string product = "Windows";
  std::string version = std::to_string(facts.major) + "." + std::to_string(facts.minor);
  std::string build = std::to_string(facts.build);
  // Each registry text that is unset leaves its numeric fallback in place.
  if (UsesRegistryVersionTexts(facts.major, facts.minor)) {
    if (facts.product_name) product = *facts.product_name;
    if (facts.current_version) version = *facts.current_version;
    if (facts.build_lab) build = *facts.build_lab;
  }
  // Example: "Windows 6.1.7601_Service Pack 1(32) , Browser:IE 8.0 , Avatar Ver:0".
  const std::string text = product + " " + version + "." + build + "_" + facts.service_pack + "(" +
                           (facts.is_64bit ? "64" : "32") + ") , Browser:" + browser_name +
                           " , Avatar Ver:" + std::to_string(avatar_version);
  return CutAtCharacterBoundary(text, kMaxSystemDescriptionLength);
}

std::string CutAtCharacterBoundary(const std::string& text, size_t max_length) {
  if (text.size() <= max_length) return text;
  size_t end = 0;
  while (end < text.size()) {
    // A lead byte in the last position counts as one byte. Example: max_length 3 on "ab" followed
    // by a pair gives next 4, which breaks the loop and returns "ab".
    const bool pair = ZVIsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size();
    const size_t next = end + (pair ? 2 : 1);
    if (next > max_length) break;
    end = next;
  }
  return text.substr(0, end);
}
