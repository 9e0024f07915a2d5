#include "registry_script.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr size_t kMaxDepth = 32;  // far deeper than any registration needs

enum class TokenKind { kEnd, kWord, kText, kOpen, kClose, kEquals, kError };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;
  int line = 1;
};

bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-';
}

class CScriptReader {
 public:
  CScriptReader(const std::string& text, std::vector<RegistryKeySpec>* top) : text_(text), top_(top) { Advance(); }

  // The items of owner's block up to its '}', or the script's keys (owner null) to the end.
  bool ReadItems(RegistryKeySpec* owner, size_t depth);
  const std::string& error() const { return error_; }

 private:
  void Advance();
  bool Fail(const std::string& what);
  bool ReadName(std::string* name);
  bool ReadValue(RegistryValueSpec* value);
  bool ReadKey(RegistryKeySpec* key, size_t depth);
  bool IsWord(const char* word) const { return token_.kind == TokenKind::kWord && token_.text == word; }

  const std::string& text_;
  std::vector<RegistryKeySpec>* top_;
  size_t at_ = 0;
  int line_ = 1;
  Token token_;
  std::string error_;
};

void CScriptReader::Advance() {
  for (;;) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '#') {
      while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      continue;
    }
    break;
  }
  token_ = Token();
  token_.line = line_;
  if (at_ >= text_.size()) return;
  const char c = text_[at_];
  if (c == '{' || c == '}' || c == '=') {
    token_.kind = c == '{' ? TokenKind::kOpen : c == '}' ? TokenKind::kClose : TokenKind::kEquals;
    ++at_;
    return;
  }
  if (c == '"') {
    ++at_;
    for (;;) {
      if (at_ >= text_.size() || text_[at_] == '\n') {
        token_.kind = TokenKind::kError;
        token_.text = "a text without its closing quote";
        return;
      }
      if (text_[at_] == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          token_.text += '"';
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      token_.text += text_[at_++];
    }
    token_.kind = TokenKind::kText;
    return;
  }
  if (IsWordCharacter(c)) {
    while (at_ < text_.size() && IsWordCharacter(text_[at_])) token_.text += text_[at_++];
    token_.kind = TokenKind::kWord;
    return;
  }
  token_.kind = TokenKind::kError;
  token_.text = std::string("an unexpected character '") + c + "'";
}

bool CScriptReader::Fail(const std::string& what) {
  if (error_.empty()) {
    error_ = "line " + std::to_string(token_.line) + ": " + (token_.kind == TokenKind::kError ? token_.text : what);
  }
  return false;
}

bool CScriptReader::ReadName(std::string* name) {
  if (token_.kind != TokenKind::kWord && token_.kind != TokenKind::kText) return Fail("a name is missing");
  if (token_.text.empty()) return Fail("a name is empty");
  *name = token_.text;
  Advance();
  return true;
}

bool CScriptReader::ReadValue(RegistryValueSpec* value) {
  Advance();  // past "val"
  if (!ReadName(&value->name)) return false;
  if (token_.kind != TokenKind::kEquals) return Fail("a value needs '='");
  Advance();
  if (IsWord("dword")) {
    Advance();
    const std::string digits = token_.text;
    if (token_.kind != TokenKind::kWord || digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return Fail("a dword needs a decimal number");
    }
    const unsigned long long number = std::strtoull(digits.c_str(), nullptr, 10);
    if (number > 0xFFFFFFFFull) return Fail("a dword needs a decimal number");
    value->is_dword = true;
    value->number = static_cast<uint32_t>(number);
    Advance();
    return true;
  }
  if (token_.kind != TokenKind::kText) return Fail("a value needs a text or a dword");
  value->text = token_.text;
  Advance();
  return true;
}

bool CScriptReader::ReadKey(RegistryKeySpec* key, size_t depth) {
  if (IsWord("keep")) {
    key->rule = RegistryKeyRule::kKeep;
    Advance();
  } else if (IsWord("replace")) {
    key->rule = RegistryKeyRule::kReplace;
    Advance();
  }
  if (!ReadName(&key->name)) return false;
  if (key->name.find('\\') != std::string::npos) return Fail("a key name holds a backslash");
  if (token_.kind == TokenKind::kEquals) {
    Advance();
    if (token_.kind != TokenKind::kText) return Fail("a default value needs a text");
    key->has_default = true;
    key->default_text = token_.text;
    Advance();
  }
  if (token_.kind != TokenKind::kOpen) return true;
  if (depth + 1 > kMaxDepth) return Fail("keys nest too deep");
  Advance();
  return ReadItems(key, depth + 1);
}

bool CScriptReader::ReadItems(RegistryKeySpec* owner, size_t depth) {
  for (;;) {
    if (token_.kind == TokenKind::kEnd) return owner != nullptr ? Fail("a '{' is not closed") : true;
    if (token_.kind == TokenKind::kClose) {
      if (owner == nullptr) return Fail("a '}' closes nothing");
      Advance();
      return true;
    }
    if (IsWord("val")) {
      if (owner == nullptr) return Fail("a value outside a key's block");
      owner->values.emplace_back();
      if (!ReadValue(&owner->values.back())) return false;
      continue;
    }
    std::vector<RegistryKeySpec>* keys = owner != nullptr ? &owner->subkeys : top_;
    keys->emplace_back();
    if (!ReadKey(&keys->back(), depth)) return false;
  }
}

}  // namespace

bool ParseRegistryScript(const std::string& text, std::vector<RegistryKeySpec>* keys, std::string* error) {
  keys->clear();
  CScriptReader reader(text, keys);
  const bool ok = reader.ReadItems(nullptr, 0);
  if (!ok && error != nullptr) *error = reader.error();
  return ok;
}
