// The Win32 backend's own parts, under Wine on a display: the one text conversion, text measured
// from the table of advances, and the program's form in a real window of the backend (its frame,
// its repaint pacing, a change of density).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/win32/FontCache.h"
#include "platform/win32/FormWnd.h"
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
  EXPECT_EQ(fonts.TextExtent(missing, "12").cy, fonts.Get(missing).height);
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

// A second form beside the program's: its close box hides it and the program goes on; the main
// form's ends the program.
const TFormClass kOtherClass{"TOther", "object Other: TOther\n  Caption = 'Other'\n  Left = 40\n  Top = 40\n  Width = 200\n  Height = 100\nend\n", {}, {}};
class TOther : public TForm {
 public:
  explicit TOther(TComponent* owner) : TForm(owner, kOtherClass) {}
};

TEST_F(FormWindowTest, ClosingASecondFormHidesItAndClosingTheMainFormEndsTheProgram) {
  TOther* other = nullptr;
  application.CreateForm(other);
  Form1->Show();
  other->Show();
  const HWND other_window = static_cast<win32_backend::FormWnd*>(other->Window())->Handle();
  ASSERT_TRUE(IsWindowVisible(other_window));
  SendMessageW(other_window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(other->Visible());
  EXPECT_FALSE(IsWindowVisible(other_window));
  EXPECT_FALSE(application.Terminated());
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  other->Show();
  EXPECT_TRUE(IsWindowVisible(other_window));
  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(application.Terminated());
  DrainMessages();  // the quit message too, which no later test should meet
}

}  // namespace
