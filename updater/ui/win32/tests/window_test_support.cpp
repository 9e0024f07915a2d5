// Helpers of the window tests.
#include "window_test_support.h"

// GetModuleHandleA with null gives the handle of the executable that started the process, so
// resources looked up through it come from the test program's own image.
HINSTANCE TestModule() { return GetModuleHandleA(nullptr); }

void PumpMessages(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // IsDialogMessageA dispatches the dialog's keyboard messages (Tab, Enter, arrows) itself, so
    // they skip the translate and dispatch below and are not handled twice; the loop ends as soon
    // as the queue is empty, since PeekMessageA does not wait.
    if (dialog != nullptr && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// The DIB section is selected into the memory DC so drawing on dc() lands in the bitmap; the DC's
// previous object is kept for the destructor to put back, and the brush is freed when the
// constructor ends.
CTestCanvas::CTestCanvas(int width, int height, COLORREF fill) : dc_(CreateCompatibleDC(nullptr)) {
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  bitmap_.Reset(CreateDIBSection(dc_.Get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  previous_ = SelectObject(dc_.Get(), bitmap_.Get());
  CScopedGdiObject brush(CreateSolidBrush(fill));
  RECT all = {0, 0, width, height};
  FillRect(dc_.Get(), &all, static_cast<HBRUSH>(brush.Get()));
}

COLORREF PrintedPixel(HWND window, int x, int y) {
  RECT client;
  GetClientRect(window, &client);
  // Unpainted pixels read back as RGB(1, 2, 3), so they can be told apart from the black or white
  // a window draws.
  CTestCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
  // WM_PRINTCLIENT asks the window to paint its client area into the canvas's DC rather than the
  // result being read from the screen.
  SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
  return canvas.Pixel(x, y);
}

HBITMAP MakeBitmap(const std::vector<std::vector<COLORREF>>& rows) {
  // rows.front() needs at least one row, and every row must hold at least as many colours as the
  // first.
  const int width = static_cast<int>(rows.front().size());
  const int height = static_cast<int>(rows.size());
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top-down, as the rows are given
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // Each 24-bit DIB row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, and (15 + 3) &
  // ~3 is 16.
  const int row_bytes = (width * 3 + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<BYTE*>(bits) + y * row_bytes;
    for (int x = 0; x < width; ++x) {
      const COLORREF colour = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // A DIB holds blue, green, red per pixel, the reverse of a COLORREF's byte order.
      row[x * 3] = GetBValue(colour);
      row[x * 3 + 1] = GetGValue(colour);
      row[x * 3 + 2] = GetRValue(colour);
    }
  }
  // Flushes GDI's batched work, as the DIB-section rules ask around direct access to the bits.
  GdiFlush();
  return bitmap;
}
