// The record files that the test programs of the end-to-end bench hand to each other: the
// launcher's parameter file and its progress output, and the fake run wizard's log.
//
// A record is one line: a tag (letters, digits, '_'), then any number of fields, each a
// blank, its byte count in decimal, ':' and exactly that many bytes, and a line feed:
//
//   param 7:RunMode 1:1\n
//
// Fields may hold any byte (line feeds and NULs too), so texts in any code page travel
// unchanged. Platform-free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zve2e {

struct Record {
  std::string tag;
  std::vector<std::string> fields;

  // The field at index, or empty text when there is none.
  std::string Field(size_t index) const { return index < fields.size() ? fields[index] : std::string(); }
};

// One record as text, line feed included. The tag must be a plain word.
std::string FormatRecord(const std::string& tag, const std::vector<std::string>& fields = {});

// Parses every complete record at the start of text. A record cut off at the end of text
// (a file still being written) is left for a later read: *consumed (optional) tells how
// many bytes the complete records took. Returns false at the first malformed record, with
// the records before it in *records.
bool ParseRecords(const std::string& text, std::vector<Record>* records, size_t* consumed = nullptr);

}  // namespace zve2e
