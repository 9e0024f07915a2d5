#include "parse_cmd_line.h"

#include <cstring>
#include <memory>
#include <new>

#include "clipboard_carrier.h"
#include "command_line.h"
#include "legacy_param_text.h"
#include "trace.h"

CZVParseCmdLine::CZVParseCmdLine() { std::memset(run_string_, 0, sizeof(run_string_)); }

CZVParseCmdLine::~CZVParseCmdLine() = default;

UpdateResult CZVParseCmdLine::Parse(int flag) {
  (void)flag;
  const RunParamResult loaded = LoadParams(nullptr, true);
  if (loaded == 0) return UR_SUCCESS;
  ZVTrace("no run parameters in the environment (%d); trying the clipboard", static_cast<int>(loaded));

  const char* key = GetCmdLineKey();
  if (key == nullptr || *key == '\0') return UR_INVALID_KEY;
  std::unique_ptr<char[]> text(new (std::nothrow) char[kClipboardBufferSize]);
  if (!text) return UR_INVALID_PARAM;
  text[0] = '\0';
  const int read = ReadClipboardParams(text.get(), kClipboardBufferSize - 1, key, true);
  if (read != ZVCLIP_OK) {
    ZVTrace("clipboard parameters cannot be read (%d)", read);
    return UR_FAIL_LOAD_CBDATA;
  }
  return ParseLegacyParamText(text.get(), [this](const char* name, const char* value) {
    return SetParam(name, value) == 0;
  });
}
