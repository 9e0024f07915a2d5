// Escaping of names and values in the parameter text form: '%', '=' and ';' are written
// as '%' and two lower-case hex digits (%25, %3d, %3b); every other byte stays as it is.
// A name also has a leading '<' written as %3c, since an item that begins with "<<" reads
// as a section header; every reader decodes %3c back.
#pragma once

#include <cstddef>

namespace NS_ZVRunParamModuleLib {

// Bytes the text takes in escaped form; as_name adds the leading '<' rule.
size_t EscapedLength(const char* text, size_t length, bool as_name = false);

// Writes the escaped text (no NUL). Returns the count written, or 0 with nothing usable
// written when it does not fit in capacity (an empty text also gives 0).
size_t EscapeInto(const char* text, size_t length, char* out, size_t capacity, bool as_name = false);

// Decodes %xx (either case) in place; a '%' not followed by two hex digits stays
// literal. Returns the new length and writes a NUL there.
size_t UnescapeInPlace(char* text, size_t length);

}  // namespace NS_ZVRunParamModuleLib
