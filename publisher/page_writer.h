// The sample page of a portal: the starter control's object tag and one script that fills
// it with a game's run parameters (sealed and plain) and calls RunGame. The same script is
// written as a .js file that Windows Script Host runs unchanged: without a document it
// creates the control by its ProgID and starts the game at once. Both files are ASCII:
// text beyond it is written as \uXXXX escapes (script) or character references (HTML).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct PageValues {
  // name -> UTF-8 value; sealed ones are sealed as their CP949 bytes.
  std::vector<std::pair<std::string, std::string>> sealed;
  std::vector<std::pair<std::string, std::string>> plain;
  std::vector<std::pair<std::string, std::string>> added;  // AddParam(name, value)
  std::vector<std::pair<std::string, std::string>> extra;  // NewAddParam("Extra", name, value)
  std::string title;                                       // the page's title
};

// The script; false with *error when a value cannot be sealed or has no CP949 form.
bool PageScript(const PageValues& values, std::string* script, std::string* error);
std::string PageHtml(const std::string& title, const std::string& script);
// A JScript string literal of UTF-8 text; false when the text is not UTF-8.
bool JsStringLiteral(const std::string& utf8, std::string* literal);
