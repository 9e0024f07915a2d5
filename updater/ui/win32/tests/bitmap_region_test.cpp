// Pictures on real windows: transparent drawing, window shapes from bitmaps, and stretching a
// dialog's controls.
#include <gtest/gtest.h>

#include <windows.h>

#include "dialog_ctrl_reposition.h"
#include "my_bitmap.h"
#include "trans_region.h"
#include "ui_test_resources.h"
#include "window_test_support.h"

namespace {

// kMagenta is the key colour handed to every drawing and shaping call. The other colours differ
// from it and from each other, so a pixel taken from the wrong source position shows up as the
// wrong colour.
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(0, 0, 210);
const COLORREF kRed = RGB(200, 0, 0);
const COLORREF kGreen = RGB(0, 160, 0);

// A black-and-white device-independent bitmap; its pixels stay zero until drawn.
HBITMAP MakeMonochromeBitmap(int width, int height) {
  // A header followed directly by a two-entry colour table is the layout BITMAPINFO has for a
  // 1-bit bitmap, which lets the cast in the CreateDIBSection call reach both colour entries.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } format = {};
  format.header.biSize = sizeof(BITMAPINFOHEADER);
  format.header.biWidth = width;
  format.header.biHeight = height;
  format.header.biPlanes = 1;
  format.header.biBitCount = 1;
  // Entry 0 stays all zero, so a pixel value of 0 is black and 1 is white. The positive height
  // makes the bitmap bottom-up.
  format.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  // The pixel pointer is not kept. When the call fails it returns null, which the caller sees
  // through IsLoaded.
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The strip is 30 x 48, four 30 x 12 images stacked. A failed load after a successful one must
// leave the object with no bitmap at all, not still holding the old one.
TEST(MyBitmapTest, LoadsResourcesAndKnowsTheirSize) {
  CMyBitmap bitmap;
  EXPECT_EQ(0, bitmap.Width());
  ASSERT_TRUE(bitmap.Load(TestModule(), IDB_TEST_STRIP4));
  EXPECT_EQ(30, bitmap.Width());
  EXPECT_EQ(48, bitmap.Height());
  EXPECT_FALSE(bitmap.Load(TestModule(), 999));
  EXPECT_FALSE(bitmap.IsLoaded());
}

// Width and height 0 draw the whole bitmap. In "right half", source columns 2 and 3 land at x 0
// and 1: green and a key pixel on the first row, a key pixel and white on the second. Columns 2
// and 3 keep the ground colour.
TEST(MyBitmapTest, DrawTransparentLeavesTheKeyColoursPixels) {
  // 4 x 2: red, magenta, green, magenta / magenta, blue, magenta, white.
  CMyBitmap sprite(MakeBitmap({{kRed, kMagenta, kGreen, kMagenta}, {kMagenta, kBlue, kMagenta, kWhite}}));
  ASSERT_TRUE(sprite.IsLoaded());
  const COLORREF ground = RGB(10, 20, 30);
  const struct {
    const char* what;
    int width, height, source_x, source_y;
    COLORREF expected[2][4];  // at (5 + x, 3 + y)
  } cases[] = {
      {"whole bitmap", 0, 0, 0, 0, {{kRed, ground, kGreen, ground}, {ground, kBlue, ground, kWhite}}},
      {"right half", 2, 2, 2, 0, {{kGreen, ground, ground, ground}, {ground, kWhite, ground, ground}}},
      {"bottom row", 4, 1, 0, 1, {{ground, kBlue, ground, kWhite}, {ground, ground, ground, ground}}},
  };
  for (const auto& c : cases) {
    // Each case gets a new canvas, so no pixels drawn by an earlier case remain.
    CTestCanvas canvas(12, 8, ground);
    ASSERT_TRUE(sprite.DrawTransparent(canvas.dc(), 5, 3, c.width, c.height, c.source_x, c.source_y, kMagenta));
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(c.expected[y][x], canvas.Pixel(5 + x, 3 + y)) << c.what << " at " << x << "," << y;
      }
    }
    // The pixels just left and just right of the 4-pixel-wide destination keep the ground colour,
    // which shows that nothing is drawn outside it.
    EXPECT_EQ(ground, canvas.Pixel(4, 3)) << c.what;
    EXPECT_EQ(ground, canvas.Pixel(9, 4)) << c.what;
  }
}

// With nothing loaded, DrawTransparent returns false.
TEST(MyBitmapTest, DrawTransparentNeedsABitmap) {
  CTestCanvas canvas(4, 4, kWhite);
  EXPECT_FALSE(CMyBitmap().DrawTransparent(canvas.dc(), 0, 0, 0, 0, 0, 0, kMagenta));
}

class WindowShapeTest : public testing::Test {
 protected:
  // A 60 x 40 popup window with no region of its own; each test gives it a shape.
  void SetUp() override {
    window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 10, 10, 60, 40, nullptr, nullptr,
                              TestModule(), nullptr);
    ASSERT_NE(nullptr, window_);
  }
  void TearDown() override { DestroyWindow(window_); }

  // The window's shape: region type, and the region for point checks.
  int Shape(CScopedGdiObject* region) {
    // GetWindowRgn copies into a region the caller already owns, so an empty one is made first.
    // The call returns the region's type, or ERROR when the window has no shape.
    region->Reset(CreateRectRgn(0, 0, 0, 0));
    return GetWindowRgn(window_, static_cast<HRGN>(region->Get()));
  }

  HWND window_ = nullptr;
  CHTransRegion shaper_;
};

// A bitmap made only of the key colour still counts as success. It gives the window an empty shape
// (NULLREGION), which is not the same as having no shape at all (ERROR).
TEST_F(WindowShapeTest, AllKeyBitmapGivesAnEmptyShape) {
  CMyBitmap picture;
  ASSERT_TRUE(picture.Load(TestModule(), IDB_TEST_ALL_KEY));
  ASSERT_TRUE(shaper_.SetRegionFromBitmap(picture.handle(), window_, kMagenta, picture));
  CScopedGdiObject region;
  EXPECT_EQ(NULLREGION, Shape(&region));
}

TEST_F(WindowShapeTest, KeepsTheNonKeyPixels) {
  CMyBitmap picture;
  ASSERT_TRUE(picture.Load(TestModule(), IDB_TEST_SHAPE));  // 16 x 6 block at (2, 2), hole 4 x 2 at (8, 4)
  ASSERT_TRUE(shaper_.SetRegionFromBitmap(picture.handle(), window_, kMagenta, picture));
  CScopedGdiObject region;
  // The hole inside the block is what makes the region COMPLEXREGION rather than a single
  // rectangle.
  ASSERT_EQ(COMPLEXREGION, Shape(&region));
  RECT box;
  GetRgnBox(static_cast<HRGN>(region.Get()), &box);
  // The block spans x 2 to 17 and y 2 to 7, so the box's exclusive right and bottom are 18 and 8.
  EXPECT_EQ(2, box.left);
  EXPECT_EQ(2, box.top);
  EXPECT_EQ(18, box.right);
  EXPECT_EQ(8, box.bottom);
  const struct {
    int x, y;
    bool inside;
  } points[] = {{2, 2, true}, {17, 7, true}, {1, 2, false}, {18, 7, false}, {8, 4, false}, {11, 5, false},
                {7, 4, true}, {12, 5, true}, {8, 6, true}};
  // The hole covers x 8 to 11 and y 4 to 5. Its corners (8, 4) and (11, 5) lie outside the region,
  // while the pixels beside it, (7, 4), (12, 5) and (8, 6), lie inside.
  for (const auto& p : points) {
    EXPECT_EQ(p.inside, PtInRegion(static_cast<HRGN>(region.Get()), p.x, p.y) != FALSE) << p.x << "," << p.y;
  }
}

TEST_F(WindowShapeTest, ComparesTheKeyAsAColourNotAsBytes) {
  // Key 0x102030 as red 0x10, green 0x20, blue 0x30; the pixel with red and blue swapped stays.
  const COLORREF key = RGB(0x10, 0x20, 0x30);
  const COLORREF swapped = RGB(0x30, 0x20, 0x10);
  CMyBitmap picture(MakeBitmap({{key, swapped, key, key}, {key, key, key, key}}));
  ASSERT_TRUE(shaper_.SetRegionFromBitmap(picture.handle(), window_, key, picture));
  CScopedGdiObject region;
  // Only pixel (1, 0) differs from the key, so the shape is the one-pixel rectangle (1, 0)-(2, 1),
  // a SIMPLEREGION. A comparison that mixed up red and blue would instead drop the swapped pixel
  // and keep the others.
  ASSERT_EQ(SIMPLEREGION, Shape(&region));
  RECT box;
  GetRgnBox(static_cast<HRGN>(region.Get()), &box);
  EXPECT_EQ(1, box.left);
  EXPECT_EQ(0, box.top);
  EXPECT_EQ(2, box.right);
  EXPECT_EQ(1, box.bottom);
}

// Each refusal must leave the window without a shape. In "bitmap too small", a 2 x 1 bitmap is
// handed in with the larger picture as the last argument. In "no picture", a loaded bitmap is
// handed in with an empty last argument.
TEST_F(WindowShapeTest, RefusesWhatCannotMakeAShapeAndLeavesTheWindowAlone) {
  CMyBitmap picture;
  ASSERT_TRUE(picture.Load(TestModule(), IDB_TEST_SHAPE));
  CMyBitmap narrow(MakeBitmap({{kWhite}, {kWhite}}));
  CMyBitmap small(MakeBitmap({{kWhite, kWhite}}));
  CMyBitmap none;
  EXPECT_FALSE(shaper_.SetRegionFromBitmap(picture.handle(), nullptr, kMagenta, picture)) << "no window";
  EXPECT_FALSE(shaper_.SetRegionFromBitmap(narrow.handle(), window_, kMagenta, narrow)) << "one pixel wide";
  EXPECT_FALSE(shaper_.SetRegionFromBitmap(none.handle(), window_, kMagenta, picture)) << "no bitmap";
  EXPECT_FALSE(shaper_.SetRegionFromBitmap(small.handle(), window_, kMagenta, picture)) << "bitmap too small";
  EXPECT_FALSE(shaper_.SetRegionFromBitmap(picture.handle(), window_, kMagenta, none)) << "no picture";
  // 179 MB as one bit a pixel, but its 24-bit copy (65536 bytes a row, 65537 rows) passes what
  // 32 bits can count.
  CMyBitmap huge(MakeMonochromeBitmap(21845, 65537));
  ASSERT_TRUE(huge.IsLoaded());
  // At one bit a pixel, a row of 21845 pixels takes 2732 bytes. At 24 bits, a row takes 65535
  // bytes, rounded up to 65536. Since 65536 x 65537 = 4295032832, which is more than 4294967296,
  // the call has to refuse.
  EXPECT_FALSE(shaper_.SetRegionFromBitmap(huge.handle(), window_, kMagenta, huge)) << "copy beyond 4 GiB";
  CScopedGdiObject region;
  // ERROR shows that none of the refused calls gave the window a shape.
  EXPECT_EQ(ERROR, Shape(&region));  // still no shape
}

// Handles no message, so the dialog manager's defaults run and nothing else moves the controls.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(DialogCtrlRepositionTest, StretchesTheDialogAndEveryControl) {
  const HWND dialog =
      CreateDialogParamA(TestModule(), MAKEINTRESOURCEA(IDD_TEST_BUTTONS), nullptr, PlainDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  // 1000 x 1000 dialog units mapped to pixels measure the template on this display. The same
  // rectangle goes through CRepositionScale to give the factors the reposition must use.
  RECT units = {0, 0, 1000, 1000};
  ASSERT_TRUE(MapDialogRect(dialog, &units));
  const ScaleFactors expected = CRepositionScale().Factors(UiRect{0, 0, units.right, units.bottom});

  // Window rectangles are in screen coordinates. Mapping both corners into the dialog gives client
  // coordinates, which are where the scaled positions are compared.
  auto child_rect = [dialog](int id) {
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return UiRect{rect.left, rect.top, rect.right, rect.bottom};
  };
  const int ids[] = {IDC_TEST_STRIP_BUTTON, IDC_TEST_CHECK_BOX, IDC_TEST_PLAIN_BUTTON, IDC_TEST_OTHER};
  UiRect before[4];
  for (int i = 0; i < 4; ++i) before[i] = child_rect(ids[i]);
  RECT window, client;
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);

  CDialogCtrlReposition reposition;
  reposition.Reposition(dialog, true);
  EXPECT_EQ(expected.x, reposition.factors().x);
  EXPECT_EQ(expected.y, reposition.factors().y);
  // With factors of 1, the scaled and original rectangles would match, and the checks below would
  // pass without proving anything.
  ASSERT_FALSE(expected.IsIdentity()) << "this display already has the layout; nothing to check";

  for (int i = 0; i < 4; ++i) EXPECT_EQ(ScaleRect(before[i], expected), child_rect(ids[i])) << ids[i];
  RECT moved, moved_client;
  GetWindowRect(dialog, &moved);
  GetClientRect(dialog, &moved_client);
  // The dialog keeps its top-left corner on screen; only its client size is scaled.
  EXPECT_EQ(window.left, moved.left);
  EXPECT_EQ(window.top, moved.top);
  const UiRect scaled_client = ScaleRect(UiRect{0, 0, client.right, client.bottom}, expected);
  EXPECT_EQ(scaled_client.right, moved_client.right);
  EXPECT_EQ(scaled_client.bottom, moved_client.bottom);
  DestroyWindow(dialog);
}

}  // namespace
