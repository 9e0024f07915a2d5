#include "param_data.h"

#include <cstring>
#include <memory>
#include <new>

#include "hex_text.h"
#include "tdes_module.h"

const char kParamSealKey[] = "qorpwandeltsik";

namespace {

constexpr uint32_t kBlockSize = 8;

// The hex digits of a sealed text without its separators, or false when the text is not a
// run of pairs that are either all joined or each followed by one separator ('+' after
// blanks and "%2B" became '+'), the last one optionally.
bool JoinedDigits(const char* sealed, std::string* digits) {
  std::string work;
  work.reserve(std::strlen(sealed));
  for (const char* p = sealed; *p != '\0';) {
    if (*p == ' ') {
      work += '+';
      ++p;
    } else if (std::strncmp(p, "%2B", 3) == 0) {
      work += '+';
      p += 3;
    } else {
      work += *p++;
    }
  }
  if (work.find('+') == std::string::npos) {
    if (work.size() % 2 != 0) return false;
    *digits = std::move(work);
    return true;
  }
  digits->reserve(work.size() / 3 * 2 + 2);
  size_t at = 0;
  for (; at + 2 <= work.size(); at += 3) {
    digits->append(work, at, 2);
    if (at + 2 < work.size() && work[at + 2] != '+') return false;
  }
  // Past the end by one: the last pair had no separator; at the end: it had one.
  return at == work.size() + 1 || at == work.size();
}

}  // namespace

bool UnsealParamValue(const char* sealed, std::string* plain) {
  if (sealed == nullptr || plain == nullptr) return false;
  try {
    std::string digits;
    if (!JoinedDigits(sealed, &digits)) return false;
    const size_t bytes = digits.size() / 2;
    if (bytes == 0 || bytes % kBlockSize != 0 || bytes > UINT32_MAX - 1) return false;

    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[bytes + 1]);
    if (!out) return false;
    CZVTDESModule module;
    uint32_t length = 0;
    // Deciphered without the module's padding rule, which would not check the pad bytes.
    if (module.Initialize(kParamSealKey, CZVTDESModule::kCBC, CZVTDESModule::kNoPadding) != ZVTDES_OK ||
        module.DecipherFromHex(digits.data(), static_cast<uint32_t>(digits.size()), out.get(),
                               static_cast<uint32_t>(bytes + 1), &length) != ZVTDES_OK ||
        length != bytes) {
      return false;
    }
    const uint8_t pad = out[bytes - 1];
    if (pad < 1 || pad > kBlockSize) return false;
    for (size_t i = bytes - pad; i < bytes; ++i) {
      if (out[i] != pad) return false;
    }
    const char* text = reinterpret_cast<const char*>(out.get());
    const void* nul = std::memchr(text, '\0', bytes - pad);
    plain->assign(text, nul != nullptr ? static_cast<const char*>(nul) - text : bytes - pad);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool SealParamValue(const std::string& plain, const std::string& separator, std::string* sealed) {
  if (plain.empty() || sealed == nullptr || plain.size() > UINT32_MAX / 2 - 2 * kBlockSize) return false;
  try {
    const uint32_t hex_length = static_cast<uint32_t>((plain.size() / kBlockSize + 1) * kBlockSize * 2);
    std::string hex(hex_length + 1, '\0');
    CZVTDESModule module;
    if (module.Initialize(kParamSealKey, CZVTDESModule::kCBC, CZVTDESModule::kPadding) != ZVTDES_OK ||
        module.EncipherToHex(plain.data(), static_cast<uint32_t>(plain.size()), &hex[0], hex_length + 1, nullptr) !=
            ZVTDES_OK) {
      return false;
    }
    std::string text;
    text.reserve(hex_length / 2 * (2 + separator.size()));
    for (uint32_t i = 0; i < hex_length; i += 2) {
      if (i > 0) text += separator;
      text.append(hex, i, 2);
    }
    sealed->swap(text);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CParamData::AddParam(const char* name, const char* value, bool sealed) {
  return Store(nullptr, name, value, sealed);
}

bool CParamData::NewAddParam(const char* section, const char* name, const char* value, bool sealed) {
  if (section == nullptr) return false;
  return Store(section, name, value, sealed);
}

bool CParamData::Store(const char* section, const char* name, const char* value, bool sealed) {
  if (name == nullptr || value == nullptr) return false;
  try {
    std::string unsealed;
    const char* plain = value;
    if (sealed) {
      if (!UnsealParamValue(value, &unsealed)) return false;
      plain = unsealed.c_str();
    }
    if (std::strlen(plain) > kMaxParamValueLength) return false;
    if (SetParam(section, name, plain) != RPR_SUCCESS) return false;
    if (sealed) sealed_texts_[name] = value;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CParamData::GetParam(const char* name, const char** value) const { return NewGetParam(nullptr, name, value); }

bool CParamData::NewGetParam(const char* section, const char* name, const char** value) const {
  const char* stored = CZVRunParam::GetParam(section, name);
  if (stored == nullptr || *stored == '\0') return false;
  if (value != nullptr) *value = stored;
  return true;
}

const char* CParamData::SealedText(const char* name) const {
  if (name == nullptr) return nullptr;
  const auto it = sealed_texts_.find(name);
  return it != sealed_texts_.end() ? it->second.c_str() : nullptr;
}
