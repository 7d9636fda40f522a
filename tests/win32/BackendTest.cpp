// The Win32 backend's own parts, under Wine on a display: the one text conversion, text measured
// from the table of advances, and the program's form in a real window of the backend (its frame,
// its painting through GDI, its repaint pacing, a change of density).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/win32/FontCache.h"
#include "platform/win32/FormWnd.h"
#include "platform/win32/GdiSurface.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Backend.h"
#include "support/ManualClock.h"

namespace {

using win32_backend::Narrow;
using win32_backend::Widen;

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsNotUtf8) {
  const struct {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {
      {"", L""},
      {"Broj satova u programu: 12", L"Broj satova u programu: 12"},
      {"K\xc3\xb6ln \xe2\x82\xac", L"K\u00f6ln \u20ac"},
      {"\xf0\x9f\x95\x90", L"\U0001F550"},  // beyond the BMP: a surrogate pair
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Widen(test.utf8), test.utf16) << test.utf8;
    EXPECT_EQ(Narrow(test.utf16), test.utf8) << test.utf8;
  }
  EXPECT_EQ(Widen("a\xff" "b"), L"a\ufffd" L"b");
  EXPECT_EQ(Widen("\xc3"), L"\ufffd");  // cut off in the middle of a character
}

TEST(FontCache, NumbersMeasureAsGdiMeasuresThemWhole) {
  win32_backend::FontCache fonts;
  TFont font;  // MS Sans Serif, -11
  for (bool bold : {false, true}) {
    font.style.bold = bold;
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, fonts.Get(font).handle);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    for (const char* text : {"0", "17", "-42", "9999", "1234567890"}) {
      const std::wstring wide = Widen(text);
      SIZE whole{};
      GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &whole);
      EXPECT_EQ(fonts.TextExtent(font, text), (TSize{whole.cx, metrics.tmHeight})) << text << " bold " << bold;
    }
    EXPECT_EQ(fonts.TextExtent(font, "").cy, metrics.tmHeight);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
}

// The face a font of the cache asks for (GDI then maps it onto one it has: Wine draws MS Sans
// Serif in a stand-in).
std::wstring AskedFace(HFONT font) {
  LOGFONTW log{};
  GetObjectW(font, sizeof(log), &log);
  return log.lfFaceName;
}

int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
  reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(font->lfFaceName);
  return 1;
}

// A face that is installed is asked for as it is named; one that is not, as the system's message
// font. (Wine installs no "MS Sans Serif" family and draws that name in a stand-in: the program
// there takes the message font's face.)
TEST(FontCache, AnInstalledFaceAsNamedAndAMissingOneAsTheMessageFonts) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  std::vector<std::wstring> faces;
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &all, AddFace, reinterpret_cast<LPARAM>(&faces), 0);
  DeleteDC(dc);
  const auto installed = std::find_if(faces.begin(), faces.end(), [&](const std::wstring& face) {
    return !face.empty() && face[0] != L'@' && face != metrics.lfMessageFont.lfFaceName;
  });
  ASSERT_NE(installed, faces.end()) << "no font installed";

  win32_backend::FontCache fonts;
  TFont font;
  font.name = Narrow(*installed);
  EXPECT_EQ(AskedFace(fonts.Get(font).handle), *installed);
  TFont missing;
  missing.name = "No Such Face Anywhere";
  EXPECT_EQ(AskedFace(fonts.Get(missing).handle), metrics.lfMessageFont.lfFaceName);
  EXPECT_EQ(fonts.TextExtent(missing, "12").cy, fonts.Get(missing).measures.LineHeight());
}

// The program's form in a real window of the backend, on a manual clock.
class FormWindowTest : public ::testing::Test {
 protected:
  FormWindowTest() : application(backend, clock, "satovi.exe") {
    application.CreateForm(Form1);
    window = static_cast<win32_backend::FormWnd*>(Form1->Window());
  }
  ~FormWindowTest() override { Form1 = nullptr; }

  RECT Outer() const {
    RECT rect{};
    GetWindowRect(window->Handle(), &rect);
    return rect;
  }
  void DrainMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  win32_backend::Win32Backend backend;
  ManualClock clock;
  TApplication application;
  win32_backend::FormWnd* window = nullptr;
};

TEST_F(FormWindowTest, TheWindowIsTheStoredOuterFrameAroundItsClientArea) {
  Form1->Show();
  const RECT outer = Outer();
  EXPECT_EQ(outer.left, 532);
  EXPECT_EQ(outer.top, 374);
  EXPECT_EQ(outer.right - outer.left, 567);
  EXPECT_EQ(outer.bottom - outer.top, 375);
  RECT client{};
  GetClientRect(window->Handle(), &client);
  const TSize frame = window->FrameSize();
  EXPECT_EQ(client.right + frame.cx, 567);
  EXPECT_EQ(client.bottom + frame.cy, 375);
  wchar_t caption[32] = {};
  GetWindowTextW(window->Handle(), caption, 32);
  EXPECT_STREQ(caption, L"Form1");
  wchar_t class_name[32] = {};
  GetClassNameW(window->Handle(), class_name, 32);
  EXPECT_STREQ(class_name, L"TForm1");
}

TEST_F(FormWindowTest, ChangesReachTheWindowAtMostOncePerFrame) {
  Form1->Show();
  DrainMessages();
  ValidateRect(window->Handle(), nullptr);
  Sleep(60);  // a frame after the first repaint
  Form1->Label1->SetCaption("Broj satova u programu: 1, broj kontrola: 4");
  window->Flush();
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(window->Handle(), &update, FALSE));
  const TRect label = Form1->Label1->BoundsRect();
  EXPECT_LE(update.left, label.left);
  EXPECT_GE(update.right, label.right);
  UpdateWindow(window->Handle());  // paints, and starts the next frame's wait
  Form1->Label1->SetCaption("Broj satova u programu: 2, broj kontrola: 5");
  window->Flush();
  EXPECT_FALSE(GetUpdateRect(window->Handle(), &update, FALSE)) << "a second repaint within the frame";
  Sleep(60);
  DrainMessages();  // the flush timer, then the repaint
  window->Flush();
  EXPECT_FALSE(GetUpdateRect(window->Handle(), &update, FALSE)) << "the held change was never painted";
}

// The form painted through the GDI surface into a bitmap first filled with magenta and clipped to
// the part given, as the window's buffer is painted.
class Painted {
 public:
  Painted(TForm& form, win32_backend::FontCache& fonts, const TRect& part) : width_(form.Width()), height_(form.Height()) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    std::fill(pixels_, pixels_ + width_ * height_, kMagenta);
    IntersectClipRect(dc_, part.left, part.top, part.right, part.bottom);
    {
      win32_backend::GdiSurface surface(dc_, fonts);
      form.PaintWindow(surface, part);
    }
    GdiFlush();
  }
  ~Painted() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Painted(const Painted&) = delete;
  Painted& operator=(const Painted&) = delete;

  static constexpr std::uint32_t kMagenta = 0x00ff00ff;
  std::uint32_t At(int x, int y) const { return pixels_[y * width_ + x] & 0x00ffffff; }
  // The pixels of a rectangle, and how many of them are dark.
  std::vector<std::uint32_t> In(const TRect& rect) const {
    std::vector<std::uint32_t> in;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) in.push_back(At(x, y));
    }
    return in;
  }
  static int Ink(const std::vector<std::uint32_t>& pixels) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) {
      return ((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) < 3 * 128;
    }));
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

TEST_F(FormWindowTest, PaintsOpaqueLabelsNewerOverOlderAndOnlyInThePartGiven) {
  auto& fonts = static_cast<win32_backend::FontCache&>(backend.Metrics());
  auto add = [&](const char* caption, int left, int top) {
    auto* label = new TLabel(Form1);
    label->SetCaption(caption);
    label->SetBounds(left, top, 0, 0);
    label->SetParent(Form1);
    return label;
  };
  const TRect all{0, 0, Form1->Width(), Form1->Height()};
  struct Row {
    const char* what;
    TControl* (*under)();
  };
  const Row rows[] = {
      {"over an older label", []() -> TControl* {
         auto* label = new TLabel(Form1);
         label->SetCaption("88888888");
         label->SetBounds(100, 100, 0, 0);
         label->SetParent(Form1);
         return label;
       }},
      {"over Label1", []() -> TControl* { return Form1->Label1; }},
  };
  for (const Row& row : rows) {
    TControl* under = row.under();
    TLabel* over = add("1", under->Left() + 1, under->Top());
    const TRect area = over->BoundsRect();
    const auto both = Painted(*Form1, fonts, all).In(area);
    over->SetVisible(false);
    const auto under_alone = Painted(*Form1, fonts, all).In(area);
    over->SetVisible(true);
    under->SetVisible(false);
    const auto over_alone = Painted(*Form1, fonts, all).In(area);
    under->SetVisible(true);
    // The lower label has ink where the upper one lies, and none of it shows through.
    EXPECT_GT(Painted::Ink(under_alone), 0) << row.what;
    EXPECT_GT(Painted::Ink(over_alone), 0) << row.what;
    EXPECT_NE(under_alone, over_alone) << row.what;
    EXPECT_EQ(both, over_alone) << row.what;
  }
  // A part that cuts a label: painted there as in a full paint, and nothing outside it.
  TLabel* label = add("8888", 300, 150);
  const TRect bounds = label->BoundsRect();
  const TRect part{(bounds.left + bounds.right) / 2, bounds.top - 5, bounds.right + 20, bounds.bottom + 5};
  const Painted full(*Form1, fonts, all);
  const Painted partial(*Form1, fonts, part);
  EXPECT_EQ(partial.In(part), full.In(part));
  EXPECT_GT(Painted::Ink(partial.In(part)), 0);
  EXPECT_EQ(partial.At(bounds.left, bounds.top), Painted::kMagenta);
  EXPECT_EQ(partial.At(part.right, part.top), Painted::kMagenta);
}

TEST_F(FormWindowTest, ADensityChangeScalesFontsControlsAndTakesTheSuggestedPlace) {
  Form1->Show();
  const int font_height = Form1->Font().height;
  const int label_font_height = Form1->Label1->Font().height;
  const TRect check_box = Form1->CheckBox1->BoundsRect();
  const int dpi = win32_backend::SystemPixelsPerInch();
  RECT suggested{100, 120, 100 + 850, 120 + 560};
  SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi * 3 / 2, dpi * 3 / 2), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(Form1->Font().height, MulDiv(font_height, 3, 2));
  EXPECT_EQ(Form1->Label1->Font().height, MulDiv(label_font_height, 3, 2));
  EXPECT_EQ(Form1->CheckBox1->Left(), MulDiv(check_box.left, 3, 2));
  EXPECT_EQ(Form1->CheckBox1->Top(), MulDiv(check_box.top, 3, 2));
  const RECT outer = Outer();
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 120);
  EXPECT_EQ(Form1->Width(), 850);
  EXPECT_EQ(Form1->Height(), 560);
}

}  // namespace
