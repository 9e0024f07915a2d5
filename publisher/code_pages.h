// Text between the code pages zvpublish meets: UTF-8 on its command line, UTF-16 in version
// resources and pages' scripts, and CP949, the Korean ANSI code page in which the update
// wizard and the starter control read texts. Through the C library's iconv.
#pragma once

#include <string>

// False when a character has no form in the target (or the input is not valid).
bool Utf16ToCp949(const std::u16string& text, std::string* out);
bool Utf8ToCp949(const std::string& text, std::string* out);
bool Utf8ToUtf16(const std::string& text, std::u16string* out);
// CP949 text as UTF-8 for messages (undecodable bytes as '?').
std::string Cp949ToUtf8(const std::string& text);
