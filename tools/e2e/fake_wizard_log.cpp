// Reading the fake run wizard's log.
#include "fake_wizard_log.h"

#include <cstdlib>

#include "record_file.h"

namespace zve2e {

namespace {

// Only the ASCII letters 'A' to 'Z' are folded, so "RunMode" matches "runmode", but every other
// byte (CP949 lead and trail bytes included) must match exactly, and names of different byte
// length fail at once.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Base-10 parse of the leading digits; a missing or non-numeric field reads as 0.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Each tag is tested on its own, so an unknown tag changes nothing and a repeated tag overwrites
// the earlier value, except "param", which appends; a missing field reads as empty text or 0.
void Apply(const Record& record, FakeWizardRun* run) {
  const std::string& tag = record.tag;
  if (tag == "pid") run->pid = static_cast<unsigned long>(Number(record.Field(0)));
  if (tag == "parent") run->parent = static_cast<unsigned long>(Number(record.Field(0)));
  if (tag == "parent_path") run->parent_path = record.Field(0);
  if (tag == "module") run->module = record.Field(0);
  if (tag == "cwd") run->cwd = record.Field(0);
  if (tag == "cmdline") run->command_line = record.Field(0);
  if (tag == "key") run->key = record.Field(0);
  if (tag == "text_form") run->text_form = record.Field(0);
  if (tag == "load") run->load_result = static_cast<int>(Number(record.Field(0)));
  if (tag == "param") run->params.emplace_back(record.Field(0), record.Field(1));
  // clipboard_read is set by the record's mere presence, so a read is told apart from no read
  // whatever code it logged.
  if (tag == "clipboard") {
    run->clipboard_read = true;
    run->clipboard_result = static_cast<int>(Number(record.Field(0)));
    run->clipboard_text = record.Field(1);
  }
  if (tag == "carrier_left") run->carrier_left = static_cast<int>(Number(record.Field(0)));
}

}  // namespace

// Linear scan in logged order; when two names differ only in letter case, the first one wins.
const std::string* FakeWizardRun::Param(const std::string& name) const {
  for (const auto& param : params) {
    if (SameName(param.first, name)) return &param.second;
  }
  return nullptr;
}

std::vector<FakeWizardRun> ParseFakeWizardLog(const std::string& text) {
  std::vector<Record> records;
  ParseRecords(text, &records);
  std::vector<FakeWizardRun> runs;
  FakeWizardRun current;
  bool in_run = false;
  for (const Record& record : records) {
    // A new "run" record discards any open run, so a start that stopped before writing "end"
    // yields nothing.
    if (record.tag == kWizardLogRunTag) {
      current = FakeWizardRun();
      current.variant = record.Field(0);
      in_run = true;
    } else if (record.tag == kWizardLogEndTag) {
      // An "end" with no open run adds nothing; records outside a run are dropped, and a run still
      // open when the text ends is never added.
      if (in_run) runs.push_back(current);
      in_run = false;
    } else if (in_run) {
      Apply(record, &current);
    }
  }
  return runs;
}

}  // namespace zve2e
