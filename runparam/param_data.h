// CParamData: the starter control's parameter set, a CZVRunParam whose values may arrive
// sealed from the page.
//
// Sealed form: the value's bytes enciphered with Triple-DES-CBC with padding, keyed from
// kParamSealKey as every key text of the library is (the 14 letters and ten blanks are the
// 24 bytes of key material, the first 8 of them the initialisation vector), written as hex,
// two digits a byte, in either case. The pairs follow each other directly or are each
// separated by one '+', one blank or "%2B" (the URL escape of '+'), all of one kind or
// mixed; one separator may also end the text. Anything else is refused, and so is a text
// whose padding is not whole (a pad count of 1 to 8, every pad byte equal to it).
//
// A refused value is not stored and an earlier value of the name stays. Plain values, and
// unsealed ones, may be at most kMaxParamValueLength bytes; a sealed value that unseals to
// text with a NUL in it is stored up to the NUL. Control's thread only.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "run_param.h"

extern const char kParamSealKey[];  // "qorpwandeltsik"
constexpr size_t kMaxParamValueLength = 4096;

class CParamData : public CZVRunParam {
 public:
  CParamData() = default;
  ~CParamData() override = default;

  // Stores name = value (unsealed first when sealed), in the section in which the name was
  // last set, else the default one. False when an argument is null or the value or name is
  // refused.
  bool AddParam(const char* name, const char* value, bool sealed);
  // The same in the named section; a null section is refused.
  bool NewAddParam(const char* section, const char* name, const char* value, bool sealed);

  // True and *value (valid until the parameter changes) when the parameter exists with a
  // non-empty value; otherwise false and *value is left alone.
  bool GetParam(const char* name, const char** value) const;
  // The same in the given section; a null section reads as GetParam does.
  bool NewGetParam(const char* section, const char* name, const char** value) const;
  using CZVRunParam::GetParam;

  // The sealed text with which the name's value was last added in sealed form, or null.
  // Adding the name later in plain form keeps it.
  const char* SealedText(const char* name) const;

 private:
  bool Store(const char* section, const char* name, const char* value, bool sealed);

  std::map<std::string, std::string> sealed_texts_;  // names compared byte by byte
};

// Unseals a sealed text. False, with *plain left alone, when the text is not of the sealed
// form or does not decipher under the pass-key; *plain is cut at the first NUL of the
// deciphered bytes.
bool UnsealParamValue(const char* sealed, std::string* plain);

// The sealed form of plain (which must not be empty): lower-case hex pairs joined by
// separator ("" for none, "+", " " or "%2B"). False when plain is empty or memory runs out.
bool SealParamValue(const std::string& plain, const std::string& separator, std::string* sealed);
