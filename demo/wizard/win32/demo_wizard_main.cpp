// The demo run wizard ZVWizard24.exe: takes the parameter set the update wizard handed over
// (run key on the command line, the enciphered environment carrier), writes it to the record
// file (received_params.h) and lists it in a plain dialog until the player closes it.
//
// Record file: the path in ZV_DEMO_WIZARD_RECORD when that is set, else ZVWizard24.params.txt
// next to the program. It is written before the dialog shows, through a temporary file that
// replaces it in one step, so a reader never sees half of it.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "demo_wizard_resources.h"
#include "received_params.h"
#include "run_param.h"
#include "run_param_result.h"
#include "scoped_handle.h"

namespace {

// When this variable is set and fits the buffer, its value replaces the default record path.
constexpr wchar_t kRecordVariable[] = L"ZV_DEMO_WIZARD_RECORD";
constexpr wchar_t kRecordSuffix[] = L".params.txt";
// Caps resource strings and formatted texts at 1023 characters plus the terminator.
constexpr size_t kTextCapacity = 1024;

// Converts in two passes: the first call only measures, the second fills the sized string. Empty
// input returns early, and a failed measure yields "", so undecodable text shows as blank.
std::wstring Widen(const std::string& bytes, UINT code_page) {
  if (bytes.empty()) return std::wstring();
  const int length = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
  return wide;
}

// Same two-pass measure-then-fill as Widen, into UTF-8.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], length, nullptr, nullptr);
  return bytes;
}

// Parameters arrive in the ANSI code page of the page that set them (949 on Korean systems).
std::string AnsiToUtf8(const std::string& bytes) { return Utf8(Widen(bytes, CP_ACP)); }

// LoadStringW returns the number of characters copied, or 0 when the id has no string; a missing
// resource therefore gives "".
std::wstring LoadText(UINT id) {
  wchar_t text[kTextCapacity] = {};
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, text, static_cast<int>(kTextCapacity));
  return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// The resource supplies the format, so each call's argument types must match that string's
// conversion specifiers. swprintf returns a negative count when the result does not fit in
// kTextCapacity, and the text is then empty rather than cut.
template <typename... Args>
std::wstring FormatText(UINT id, Args... args) {
  wchar_t text[kTextCapacity] = {};
  const int length = std::swprintf(text, kTextCapacity, LoadText(id).c_str(), args...);
  return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// GetModuleFileNameW returns the buffer size when it truncates, so a length equal to the capacity
// (520) is treated as failure and gives "".
std::wstring ModulePath() {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(path, length) : std::wstring();
}

// "1.0.0.2" from the program's own version resource, "" without one.
std::string OwnVersion(const std::wstring& module) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(module.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(module.c_str(), 0, size, block.data())) return std::string();
  VS_FIXEDFILEINFO* info = nullptr;
  UINT info_size = 0;
  // VerQueryValueW with the root path "\\" yields the fixed file info. A null pointer or a
  // too-short block counts as having no version.
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &info_size) || info == nullptr ||
      info_size < sizeof(VS_FIXEDFILEINFO)) {
    return std::string();
  }
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

// Uses the environment variable when it is set and fits. GetEnvironmentVariableW returns 0 when it
// is unset and the needed size when the buffer is too small, and both cases fall through.
// Otherwise the program's extension, if any, is replaced: "C:\zarvo\ZVWizard24.exe" gives
// "C:\zarvo\ZVWizard24.params.txt".
std::wstring RecordPath(const std::wstring& module) {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD length = GetEnvironmentVariableW(kRecordVariable, path, MAX_PATH * 2);
  if (length > 0 && length < MAX_PATH * 2) return std::wstring(path, length);
  const size_t dot = module.rfind(L'.');
  const size_t slash = module.find_last_of(L"\\/");
  // A dot counts only after the last separator, so "C:\a.b\prog" gets ".params.txt" appended
  // whole. An empty module gives plain ".params.txt".
  const bool has_extension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  return (has_extension ? module.substr(0, dot) : module) + kRecordSuffix;
}

bool WriteWhole(const std::wstring& path, const std::string& text) {
  const std::wstring temporary = path + L".tmp";
  {
    // CREATE_ALWAYS truncates a temporary left over from an earlier run. Share mode 0 keeps other
    // openers out while it is written.
    CScopedFileHandle file(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    DWORD written = 0;
    // A short write counts as failure too, so a truncated record never replaces the old one.
    if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
      // The handle is closed first because the file, opened with share mode 0, is still held by it
      // while open.
      file.Close();
      DeleteFileW(temporary.c_str());
      return false;
    }
  }
  // MOVEFILE_REPLACE_EXISTING swaps the finished file in with one rename. When the rename fails,
  // the earlier record stays and the temporary is removed.
  if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

// What the dialog shows, filled before it opens.
struct CDemoWizardView {
  std::wstring title;
  std::wstring summary;
  std::wstring record_line;
  // Names and values stay in the ANSI code page as received; FillList widens them with CP_ACP only
  // for display.
  std::vector<zvdemo::ReceivedParam> params;
};

// pszText is not const, hence the local copy. SendMessageW returns only after the list view has
// handled the message, so the local string lives long enough.
void AddColumn(HWND list, int index, UINT text_id, int width) {
  std::wstring text = LoadText(text_id);
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = &text[0];
  column.cx = width;
  column.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The copy gives pszText a writable buffer; the text is passed as given.
void SetCell(HWND list, int row, int column, const std::wstring& text) {
  std::wstring copy = text;
  copy.push_back(L'\0');
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = &copy[0];
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Columns go in as group, name, value, with widths in pixels. row counts only rows actually
// inserted: LVM_INSERTITEMW returns -1 on failure, that parameter is skipped, and the next one
// takes the same position.
void FillList(HWND list, const std::vector<zvdemo::ReceivedParam>& params) {
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  AddColumn(list, 0, IDS_COLUMN_GROUP, 64);
  AddColumn(list, 1, IDS_COLUMN_NAME, 120);
  AddColumn(list, 2, IDS_COLUMN_VALUE, 300);
  const std::wstring default_group = LoadText(IDS_DEFAULT_GROUP);
  int row = 0;
  for (const zvdemo::ReceivedParam& param : params) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    // The empty default group shows the label from IDS_DEFAULT_GROUP; named groups are widened
    // from the ANSI code page.
    std::wstring group = param.group.empty() ? default_group : Widen(param.group, CP_ACP);
    group.push_back(L'\0');
    item.pszText = &group[0];
    const int inserted = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (inserted < 0) continue;
    SetCell(list, inserted, 1, Widen(param.name, CP_ACP));
    SetCell(list, inserted, 2, Widen(param.value, CP_ACP));
    ++row;
  }
  // After filling, the value column is sized to fit both its contents and its header.
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
}

INT_PTR HandleDialogMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // The lparam of WM_INITDIALOG is the value passed to DialogBoxParamW, here the CDemoWizardView
    // owned by Run.
    case WM_INITDIALOG: {
      const CDemoWizardView* view = reinterpret_cast<const CDemoWizardView*>(lparam);
      // Shared icons belong to the module: nothing to destroy.
      const HINSTANCE instance = GetModuleHandleW(nullptr);
      // Sets both the large and the small window icon, each loaded at the size the system metric
      // reports.
      for (const int size : {SM_CXICON, SM_CXSMICON}) {
        const int pixels = GetSystemMetrics(size);
        HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDI_DEMO_WIZARD), IMAGE_ICON, pixels, pixels, LR_SHARED);
        SendMessageW(dialog, WM_SETICON, size == SM_CXICON ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
      }
      SetWindowTextW(dialog, view->title.c_str());
      SetDlgItemTextW(dialog, IDC_SUMMARY, view->summary.c_str());
      SetDlgItemTextW(dialog, IDC_RECORD_PATH, view->record_line.c_str());
      FillList(GetDlgItem(dialog, IDC_PARAM_LIST), view->params);
      // TRUE lets the dialog manager give focus to the first control.
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        // The id passed to EndDialog becomes DialogBoxParamW's return value, which Run does not
        // use.
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// No exception leaves the window procedure: a list that could not be filled stays short.
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    return HandleDialogMessage(dialog, message, wparam, lparam);
  } catch (...) {
    // FALSE reports the message as unhandled, so default dialog processing takes over.
    return FALSE;
  }
}

// Runs the whole wizard in order: load the handed-over set, list it, write the record, then show
// the dialog. The record therefore exists before the player sees anything. Returns 0 only when the
// load succeeded and the record was written, else 1.
int Run(HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  // The list-view class must be registered before the dialog creates its IDC_PARAM_LIST control.
  InitCommonControlsEx(&controls);

  CZVRunParam params;
  const RunParamResult loaded = params.LoadParams(nullptr, true);
  // load_name may be null; each use below falls back to "".
  const char* load_name = GetRunParamErrorName(loaded);

  const std::wstring module = ModulePath();
  const std::string version = OwnVersion(module);
  CDemoWizardView view;
  // Listing runs even after a failed load: whatever the set holds is recorded and shown, and an
  // empty set gives an empty list.
  view.params = zvdemo::ListParams(params);
  view.title = FormatText(IDS_TITLE, Widen(version, CP_ACP).c_str());
  // The counts are cast to unsigned and int so they match the summary strings' format arguments.
  view.summary = loaded == RPR_SUCCESS
                     ? FormatText(IDS_SUMMARY_LOADED, static_cast<unsigned>(view.params.size()))
                     : FormatText(IDS_SUMMARY_FAILED, Widen(load_name != nullptr ? load_name : "", CP_ACP).c_str(),
                                  static_cast<int>(loaded));

  const std::wstring record_path = RecordPath(module);
  // The module path is UTF-16 and is converted here. The version consists only of digits and dots,
  // so it is UTF-8 already. AnsiToUtf8 converts the parameters' bytes.
  const std::string record = zvdemo::FormatRecordFile(Utf8(module), version, static_cast<int>(loaded), load_name,
                                                      view.params, AnsiToUtf8);
  const bool written = WriteWhole(record_path, record);
  view.record_line = FormatText(written ? IDS_RECORD_WRITTEN : IDS_RECORD_FAILED, record_path.c_str());

  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_DEMO_WIZARD), nullptr, DialogProc, reinterpret_cast<LPARAM>(&view));
  return loaded == RPR_SUCCESS && written ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    return Run(instance);
  } catch (...) {  // out of memory: nothing to show
    return 3;
  }
}
