/*
 * Builds a game's start page and its script. PageScript turns each group of PageValues into
 * JScript statements on the starter control in a fixed order: sealed properties, plain properties,
 * AddParam calls, NewAddParam calls, then RunGame. PageHtml wraps that script in a page whose
 * object tag carries the control's class id. Two escapers keep both outputs ASCII, HtmlText for
 * page text and JsStringLiteral for script strings, so the script can be placed in the page as it
 * stands.
 */
#include "page_writer.h"

#include <cstdio>

#include "code_pages.h"
#include "param_data.h"

namespace {

// The ProgID is written into the script for the standalone case, while the page creates the
// control from kStarterClassId in its object tag.
constexpr char kStarterProgId[] = "ZVStarter.ZarvoStarter26";
constexpr char kStarterClassId[] = "6C3E9A41-2F7B-4D18-9E05-B1A47C2D8F63";

std::string HtmlText(const std::string& utf8) {
  std::u16string wide;
  // Text that is not UTF-8 becomes a single "?" instead of an error, so PageHtml never fails.
  if (!Utf8ToUtf16(utf8, &wide)) return "?";
  std::string out;
  for (char16_t c : wide) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    else {
      char reference[16];
      std::snprintf(reference, sizeof(reference), "&#%u;", static_cast<unsigned>(c));
      out += reference;
    }
  }
  return out;
}

}  // namespace

bool JsStringLiteral(const std::string& utf8, std::string* literal) {
  std::u16string wide;
  if (!Utf8ToUtf16(utf8, &wide)) return false;
  *literal = "\"";
  for (char16_t c : wide) {
    // '<' and '>' escaped too, so "</script>" in a value cannot end the page's script.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '<' && c != '>') {
      *literal += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
      *literal += escape;
    }
  }
  *literal += "\"";
  return true;
}

bool PageScript(const PageValues& values, std::string* script, std::string* error) {
  std::string text =
      "// Starts a game through the starter control " + std::string(kStarterProgId) +
      ". In a page the control is the\r\n"
      "// object tag \"zvstarter\"; run by itself (wine cscript start_game.js) the script creates it.\r\n"
      "function report(text) {\r\n"
      "  if (typeof WScript != \"undefined\") WScript.Echo(text); else alert(text);\r\n"
      "}\r\n\r\n"
      "function startGame() {\r\n"
      "  var starter = typeof document != \"undefined\" ? document.getElementById(\"zvstarter\")\r\n"
      "                                               : new ActiveXObject(\"" +
      kStarterProgId + "\");\r\n";
  text += "  // Sealed values (zvpublish seal).\r\n";
  for (const auto& value : values.sealed) {
    // Each sealed value goes from UTF-8 to CP949 and then through SealParamValue. The length limit
    // applies to the CP949 bytes, not to the UTF-8 text.
    std::string bytes, sealed, literal;
    if (!Utf8ToCp949(value.second, &bytes) || !SealParamValue(bytes, "", &sealed) ||
        bytes.size() > kMaxParamValueLength) {
      *error = value.first + " \"" + value.second + "\" cannot be sealed (empty, beyond CP949 or too long)";
      return false;
    }
    JsStringLiteral(sealed, &literal);
    // The comment shows the plain text, but a line break would end it and "</script>" would
    // end the page's script: neither may come through.
    std::string shown;
    // For example, the value "a\nb<c" is shown as "a?b?c".
    for (char c : value.second) shown += static_cast<unsigned char>(c) < 0x20 || c == '<' ? '?' : c;
    text += "  starter." + value.first + " = " + literal + ";  // " + shown + "\r\n";
  }
  text += "  // Plain values.\r\n";
  for (const auto& value : values.plain) {
    std::string literal;
    if (!JsStringLiteral(value.second, &literal)) {
      *error = value.first + " is not UTF-8 text";
      return false;
    }
    text += "  starter." + value.first + " = " + literal + ";\r\n";
  }
  // The script itself checks the AddParam and NewAddParam results. Any return other than 1 reports
  // the refused name through report(), and the script goes on.
  for (const auto& value : values.added) {
    std::string name, literal;
    if (!JsStringLiteral(value.first, &name) || !JsStringLiteral(value.second, &literal)) {
      *error = value.first + " is not UTF-8 text";
      return false;
    }
    text += "  if (starter.AddParam(" + name + ", " + literal + ") != 1) report(\"the control refused " +
            value.first + "\");\r\n";
  }
  for (const auto& value : values.extra) {
    std::string name, literal;
    if (!JsStringLiteral(value.first, &name) || !JsStringLiteral(value.second, &literal)) {
      *error = value.first + " is not UTF-8 text";
      return false;
    }
    text += "  if (starter.NewAddParam(\"Extra\", " + name + ", " + literal + ") != 1) report(\"the control refused " +
            value.first + "\");\r\n";
  }
  text +=
      "  // Problems are shown to the player by the control itself, not thrown.\r\n"
      "  starter.RunGame();\r\n"
      "}\r\n\r\n"
      "if (typeof document == \"undefined\") startGame();\r\n";
  // Comments carry the plain text of sealed values: keep them ASCII, as the rest.
  std::string ascii;
  // The string literals are already ASCII, so this changes only text written as given: the shown
  // comments and the names in assignments and report messages.
  for (char c : text) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  *script = ascii;
  return true;
}

std::string PageHtml(const std::string& title, const std::string& script) {
  // The object's id "zvstarter" is what startGame looks up through getElementById. The script goes
  // in unescaped because JsStringLiteral has already turned '<' and '>' into escapes.
  return "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"us-ascii\">\r\n"
         "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n<title>" +
         HtmlText(title) +
         "</title>\r\n</head>\r\n<body>\r\n<h1>" + HtmlText(title) +
         "</h1>\r\n<object id=\"zvstarter\" classid=\"clsid:" + kStarterClassId +
         "\" width=\"0\" height=\"0\"></object>\r\n"
         "<p><button type=\"button\" onclick=\"startGame()\">Start the game</button></p>\r\n"
         "<script type=\"text/javascript\">\r\n" +
         script + "</script>\r\n</body>\r\n</html>\r\n";
}
