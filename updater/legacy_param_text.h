// The parameter texts of the legacy clipboard carrier, in their two forms:
//
//   tag form         <RunMode>1</RunMode> <ProgName>game</ProgName> ...
//                    Elements follow each other, separated by white space only; an element
//                    with an empty value is skipped. Values are taken as they stand.
//   positional form  [#1] mode [#2] program [#3] script URL [#4] update URL
//                    [#5] run string [#6] install parameter
//                    The six markers come in this order; each value runs to the next marker
//                    (or to the end of the text, or to a "[#7]") and is trimmed of white space.
//
// A text whose first non-blank character is '<' is in tag form, any other in positional form.
#pragma once

#include <functional>

#include "update_result.h"

// Receives one parameter; false when it could not be stored.
using LegacyParamSink = std::function<bool(const char* name, const char* value)>;

// Parses text and hands every parameter to sink, in text order. Returns 0, or
// 2300 (FAIL_LOAD_CBDATA) for a missing or empty text, 2304 (INVALID_CB_FORMAT) for a broken
// tag, 2301 (NOT_EXIST_CBDATA) when the positional markers are missing or incomplete, and
// 2401 (FAIL_SET_PARAM) when sink refuses a parameter. Parameters handed over before a
// failure stay handed over.
UpdateResult ParseLegacyParamText(const char* text, const LegacyParamSink& sink);
