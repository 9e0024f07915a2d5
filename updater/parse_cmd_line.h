// CZVParseCmdLine: the update wizard's intake of its run parameters. The parent hands them
// over through the environment carrier under the run key on the command line; a parent of an
// older kind puts them on the clipboard instead, as a parameter text in one of the legacy
// forms (legacy_param_text.h), enciphered under the same run key.
// Main thread only, like every CZVRunParam.
#pragma once

#include <cstddef>
#include <cstdint>

#include "run_param.h"
#include "update_result.h"

class CZVParseCmdLine : public CZVRunParam {
 public:
  static constexpr size_t kRunStringSize = 12288;
  static constexpr uint32_t kClipboardBufferSize = 20480;

  CZVParseCmdLine();
  ~CZVParseCmdLine() override;

  // Loads the parameters: from the environment carrier, else from the clipboard carrier.
  // flag is kept for the run-string composition that this program never asks for; pass 0.
  // Returns 0, or 2001 (no run key for the clipboard), 2300 (the clipboard carrier cannot be
  // read), 2000 (out of memory), or a code of ParseLegacyParamText.
  UpdateResult Parse(int flag);

 private:
  char run_string_[kRunStringSize];  // a composed run string would live here
};
