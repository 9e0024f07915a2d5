/*
 * Builds the browser name the updater reports from the parent program's path. It lowercases the
 * path to spot the surrogate host, or it takes the file name without folder and extension and adds
 * the version. Both scans step over the trail byte of a double-byte character, so that byte is
 * never taken for a letter or a dot.
 */
#include "browser_name.h"

#include "mbcs_text.h"

std::string LowerCasePath(const std::string& path) {
  std::string lower(path);
  for (size_t i = 0; i < lower.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(lower[i]);
    if (ZVIsLeadByte(c) && i + 1 < lower.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      lower[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

bool IsSurrogateHostPath(const std::string& path) {
  return LowerCasePath(path).find("dllhost") != std::string::npos;
}

std::string FormatBrowserName(const std::string& path, const std::string& file_version) {
  const size_t separator = ZVFindLastSeparator(path);
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  // The last dot outside double-byte characters starts the extension.
  size_t dot = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (ZVIsLeadByte(c) && i + 1 < name.size()) {
      ++i;
    } else if (c == '.') {
      dot = i;
    }
  }
  // Only the last dot goes with what follows it: "a.b.exe" and "1.0" give "a.b 1.0", and a name
  // without a dot is kept whole.
  if (dot != std::string::npos) name.erase(dot);
  return name + " " + file_version;
}

std::string FormatBuiltInBrowserName(const std::string& version) { return "IE " + version; }
