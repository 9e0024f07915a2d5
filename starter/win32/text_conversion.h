// Strings across the control's boundary: script's wide strings become ANSI text for the
// parameter data (the system's ANSI code page), and ANSI text goes back to script as new
// automation strings (the calling thread's ANSI code page).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

// A converted string; a null automation string stays null.
struct AnsiArgument {
  bool is_null = true;
  std::string text;  // may hold NULs where the wide string did; readers stop at the first

  const char* Get() const { return is_null ? nullptr : text.c_str(); }
};

// E_OUTOFMEMORY when memory runs out; S_OK otherwise (characters without an ANSI form
// become the code page's default character).
HRESULT ToAnsi(BSTR wide, AnsiArgument* ansi);

// *wide becomes a new string the caller frees, or null for a null text. E_OUTOFMEMORY when
// memory runs out (*wide is then null).
HRESULT ToBstr(const char* text, BSTR* wide);
