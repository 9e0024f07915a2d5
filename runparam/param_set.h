// CZVRunParamSet: the parameter set behind every CZVRunParam, and its text form.
//
// A set holds sections of named text values. Section and parameter names compare
// case-insensitively (ASCII letters only) and both levels iterate in ascending order, so
// the default section "__defAult_sectIonNAMEbyXQBlim" sorts after names that begin with a
// digit and before names that begin with a letter.
//
// Text form, written in section order and, inside a section, in name order:
//   "<<" section-name "=>>;"        a header, the section name as it stands
//   escaped-name "=" escaped-value ";"   one entry; '%', '=' and ';' become %25, %3d, %3b,
//                                        and a name's leading '<' becomes %3c
// Entries with an empty name or value are not written, and neither is the header of a
// section that has nothing written under it. The reader accepts a header followed by
// another header or by the end of the text, items before any header (they belong to the
// default section) and a last value without its closing ';'.
//
// Texts returned by GetParam and GetParamName point into the set and stay valid until
// that entry is changed or removed or the set is cleared or destroyed. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "param_value.h"
#include "run_param_result.h"
#include "zv_string.h"

extern const char kZVDefaultSectionName[];  // "__defAult_sectIonNAMEbyXQBlim"

class CZVRunParamSet {
 public:
  CZVRunParamSet() = default;
  CZVRunParamSet(const CZVRunParamSet&) = delete;
  CZVRunParamSet& operator=(const CZVRunParamSet&) = delete;
  virtual ~CZVRunParamSet() = default;

  // A null value removes the parameter. A null section is taken from the name index (the
  // section in which the name was last set or removed), else the default section.
  // Refused with 5001: a name that is empty after trimming blanks, and a section name
  // that contains "=>>;" (it could not be read back).
  RunParamResult SetParam(const char* section, const char* name, const char* value);
  // Returns 0 also when there was no such parameter.
  RunParamResult RemoveParam(const char* section, const char* name);

  // Null when the parameter or its section does not exist. A value set to "" reads as "".
  const char* GetParam(const char* section, const char* name) const;
  bool HasParam(const char* section, const char* name) const;

  // Parameters in the order they were created.
  uint32_t GetParamCount() const { return static_cast<uint32_t>(insertion_order_.size()); }
  const char* GetParamName(uint32_t index) const;

  void Clear();

  // Bytes of the text form, without a terminating NUL.
  size_t GetSerializedSize() const;
  // Writes the text form and a NUL. 5107: an entry does not fit; 5108: a header or the NUL
  // does not fit.
  RunParamResult Serialize(char* buffer, size_t capacity, size_t* written) const;
  // Clears the set and reads the text form; text is modified in place. 5005 for a
  // malformed text; entries read before a failure stay in the set.
  RunParamResult Parse(char* text);

  // The run key last generated or read for this set.
  NS_ZVRunParamModuleLib::_CZVString& RunKey() { return run_key_; }

 private:
  struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  struct Entry {
    CZVRunParamModuleValue name;
    CZVRunParamModuleValue value;
  };
  using EntryMap = std::map<std::string, std::unique_ptr<Entry>, NoCaseLess>;
  using SectionMap = std::map<std::string, EntryMap, NoCaseLess>;

  RunParamResult Set(const char* section, const char* name, const char* value, bool decode);
  // The section a name belongs to when the caller gave none.
  std::string ResolveSection(const char* section, const char* name) const;
  const Entry* Find(const char* section, const char* name) const;
  void RemoveFromInsertionOrder(const Entry* entry);
  bool SectionHasWrittenEntries(const EntryMap& entries) const;

  SectionMap sections_;
  std::map<std::string, std::string, NoCaseLess> name_index_;
  std::vector<const Entry*> insertion_order_;
  NS_ZVRunParamModuleLib::_CZVString run_key_;
};
