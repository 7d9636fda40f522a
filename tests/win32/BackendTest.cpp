// The Win32 backend's own parts, under Wine on a display: the one text conversion, text measured
// from the table of advances, and the program's form in a real window of the backend (its class, a
// change of density, the focus, the boxes). What every backend gives is tests/contract's.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/controls/CheckBox.h"
#include "platform/win32/NativeControl.h"
#include "platform/win32/FontCache.h"
#include "platform/win32/NativeFormWindow.h"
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

// How much of a square of that size the icon covers, drawn over white: the share of pixels it
// changes.
double Coverage(HICON icon, int size) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  int changed = 0;
  for (int i = 0; i < size * size; ++i) changed += (pixels[i] & 0xffffff) != 0xffffff;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return static_cast<double>(changed) / (size * size);
}

// The program's icon shows at every size Windows asks for, from the title bar's to the largest,
// which is stored as PNG: each drawn covers about as much of its square as the others.
TEST(ProgramIcon, ShowsAtEverySizeTheLargestFromItsPng) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HRSRC group = FindResourceW(instance, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  auto* directory = static_cast<BYTE*>(LockResource(LoadResource(instance, group)));
  const int id = LookupIconIdFromDirectoryEx(directory, TRUE, 256, 256, LR_DEFAULTCOLOR);
  HRSRC largest = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
  ASSERT_NE(largest, nullptr);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, largest)));
  const DWORD size = SizeofResource(instance, largest);
  ASSERT_GT(size, 8u);
  EXPECT_EQ(std::memcmp(data, "\x89PNG\r\n\x1a\n", 8), 0) << "the 256-pixel icon is not stored as PNG";
  HICON from_png = CreateIconFromResourceEx(const_cast<BYTE*>(data), size, TRUE, 0x00030000, 256, 256, LR_DEFAULTCOLOR);
  ASSERT_NE(from_png, nullptr);
  const double reference = Coverage(from_png, 256);
  DestroyIcon(from_png);
  EXPECT_GT(reference, 0.3);
  EXPECT_LT(reference, 0.95);
  for (const int side : {16, 20, 24, 32, 40, 48, 64, 96, 128, 192, 256}) {
    auto icon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << side;
    EXPECT_NEAR(Coverage(icon, side), reference, 0.15) << side;
    DestroyIcon(icon);
  }
}

// The program's form in a real window of the backend, on a manual clock.
class FormWindowTest : public ::testing::Test {
 protected:
  FormWindowTest()
      : application_made(std::make_unique<TApplication>(backend, clock, "satovi.exe")), application(*application_made) {
    application.CreateForm(Form1);
    window = static_cast<win32_backend::NativeFormWindow*>(Form1->Window());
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
  const std::unique_ptr<TApplication> application_made;  // components are made with new
  TApplication& application;
  win32_backend::NativeFormWindow* window = nullptr;
};

// Where it opens, painting, what a change repaints and closing are the contract's (tests/contract).
TEST_F(FormWindowTest, TheWindowIsOfTheFormsClass) {
  wchar_t class_name[32] = {};
  GetClassNameW(window->Handle(), class_name, 32);
  EXPECT_STREQ(class_name, L"TForm1");
}

// The size Windows asks for before a move to a monitor of another density is the one the text's
// height gives, and the form then follows it there and back: its fonts by the density, its
// controls and its client area by the text's height, its icons reloaded for the density, its
// window at the place Windows suggests.
TEST_F(FormWindowTest, ADensityChangeBothWaysFollowsTheTextHeight) {
  Form1->Show();
  DrainMessages();
  const HWND handle = window->Handle();
  const int dpi = win32_backend::SystemPixelsPerInch();
  RECT client{};
  GetClientRect(handle, &client);
  const int font_height = Form1->Font().height;
  const int label_font_height = Form1->Label1->Font().height;
  const TRect check_box = Form1->CheckBox1->BoundsRect();
  const int text_height = backend.Metrics().TextExtent(Form1->Font(), "0").cy;
  for (const int to : {dpi * 2, dpi * 3 / 2}) {
    SCOPED_TRACE(to);
    SIZE asked{};
    ASSERT_TRUE(SendMessageW(handle, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(&asked)));
    RECT suggested{100, 120, 100 + asked.cx, 120 + asked.cy};
    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Form1->Font().height, MulDiv(font_height, to, dpi));
    const int scaled_text_height = backend.Metrics().TextExtent(Form1->Font(), "0").cy;
    EXPECT_EQ(Form1->CheckBox1->Top(), MulDiv(check_box.top, scaled_text_height, text_height));
    EXPECT_EQ(Form1->Label1->Font().height, MulDiv(label_font_height, scaled_text_height, text_height));
    // The client area scaled by the text's height, in the frame of the new density. (Under Wine the
    // window keeps its frame of the density it has: only the outer size can be seen.)
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, static_cast<UINT>(to));
    EXPECT_NEAR(asked.cx - (frame.right - frame.left), MulDiv(client.right, scaled_text_height, text_height), 1);
    EXPECT_NEAR(asked.cy - (frame.bottom - frame.top), MulDiv(client.bottom, scaled_text_height, text_height), 1);
    const RECT outer = Outer();
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 120);
    EXPECT_EQ(outer.right - outer.left, asked.cx);
    EXPECT_EQ(outer.bottom - outer.top, asked.cy);
    EXPECT_EQ(Form1->Width(), asked.cx);
    // The title bar's icon is the one for the new density.
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageW(handle, WM_GETICON, ICON_SMALL, 0)), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(to)));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // And back.
    ASSERT_TRUE(SendMessageW(handle, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi), reinterpret_cast<LPARAM>(&asked)));
    suggested = RECT{532, 374, 532 + asked.cx, 374 + asked.cy};
    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Form1->Font().height, font_height);
    EXPECT_EQ(Form1->Label1->Font().height, label_font_height);
    EXPECT_EQ(Form1->CheckBox1->BoundsRect(), check_box);
    RECT now{};
    GetClientRect(handle, &now);
    EXPECT_NEAR(now.right, client.right, 1);
    EXPECT_NEAR(now.bottom, client.bottom, 1);
  }
}

// The widget window of a check box of the form.
HWND WidgetOf(HWND form, const TCheckBox& check_box) {
  for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto* widget = win32_backend::NativeControl::From(child);
    if (widget != nullptr && &widget->Control() == &check_box) return child;
  }
  return nullptr;
}

// A key as the program's loop gets it: through the dialog keyboard, or else to its window. (Shift
// cannot be held here: Wine does not take keybd_event's keys into the thread's state; the
// keyboard test holds it on the display.)
void Key(HWND form, UINT key) {
  for (const UINT message : {WM_KEYDOWN, WM_KEYUP}) {
    MSG msg{GetFocus(), message, key, message == WM_KEYUP ? 0xC0000001 : 1, 0, {}};
    if (!IsDialogMessageW(form, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// The first control in the stored tab order has the focus when the form is shown, whatever the
// order the controls were made in; Tab goes round them in that order, and Space
// toggles the check box that has the focus.
TEST_F(FormWindowTest, TheFocusStartsAtTheFirstTabStopAndTabGoesRoundInTabOrder) {
  auto* first = new TCheckBox(Form1);  // made after CheckBox1, first in the tab order
  first->SetBounds(16, 280, 97, 17);
  first->SetParent(Form1);
  first->SetTabOrder(0);
  Form1->CheckBox1->SetTabOrder(1);
  Form1->Show();
  DrainMessages();
  const HWND form = window->Handle();
  const HWND check_box1 = WidgetOf(form, *Form1->CheckBox1);
  const HWND other = WidgetOf(form, *first);
  ASSERT_NE(check_box1, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(GetFocus(), other);
  Key(form, VK_TAB);
  EXPECT_EQ(GetFocus(), check_box1);
  Key(form, VK_TAB);
  EXPECT_EQ(GetFocus(), other) << "Tab did not go round";
  Key(form, VK_TAB);
  Key(form, VK_SPACE);
  DrainMessages();
  EXPECT_TRUE(Form1->CheckBox1->Checked());
  EXPECT_FALSE(first->Checked());
  // Deactivated and activated again, the form gives the focus back to the control that had it.
  SetFocus(nullptr);
  SendMessageW(form, WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageW(form, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), check_box1);
}

// Boxes that open faster than they are activated: each is owned by the one before, the first by
// the form, which stays enabled, so that a close request still reaches it. Here none is ever
// activated: a hook of the test's own refuses it.
std::vector<std::pair<HWND, HWND>> g_created;  // each box made, with its owner
win32_backend::Win32Backend* g_backend = nullptr;
HWND g_form = nullptr;
bool g_form_enabled_throughout = true;
constexpr std::size_t kBurst = 5;

LRESULT CALLBACK RefuseActivation(int code, WPARAM wparam, LPARAM lparam) {
  wchar_t name[16] = {};
  GetClassNameW(reinterpret_cast<HWND>(wparam), name, 16);
  const bool box = std::wstring_view(name) == L"#32770";
  if (code == HCBT_CREATEWND && box) {
    g_created.emplace_back(reinterpret_cast<HWND>(wparam), reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs->hwndParent);
  }
  if (code == HCBT_ACTIVATE && box) return 1;
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK OpenNextBox(HWND, UINT, UINT_PTR timer, DWORD) {
  g_form_enabled_throughout = g_form_enabled_throughout && IsWindowEnabled(g_form);
  if (g_created.size() >= kBurst) {
    KillTimer(nullptr, timer);
    // Ends every box's loop in turn, as the program's end does.
    PostQuitMessage(0);
    return;
  }
  g_backend->ShowErrorBox("Satovi", "Error " + std::to_string(g_created.size() + 1));
}

TEST_F(FormWindowTest, ABurstOfBoxesNotYetActivatedEachOverTheOneBefore) {
  Form1->Show();
  DrainMessages();
  g_created.clear();
  g_backend = &backend;
  g_form = window->Handle();
  HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseActivation, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  SetTimer(nullptr, 0, USER_TIMER_MINIMUM, OpenNextBox);
  backend.ShowErrorBox("Satovi", "Error 0");
  UnhookWindowsHookEx(hook);
  DrainMessages();
  ASSERT_GE(g_created.size(), kBurst);
  for (std::size_t i = 0; i < g_created.size(); ++i) {
    EXPECT_EQ(g_created[i].second, i == 0 ? g_form : g_created[i - 1].first) << "box " << i;
  }
  EXPECT_TRUE(g_form_enabled_throughout);
  EXPECT_TRUE(IsWindowEnabled(g_form));
}

// A box opened over the form and closed gives the focus back to the check box.
void CALLBACK CloseTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  if (const HWND box = FindWindowW(L"#32770", nullptr)) {
    KillTimer(nullptr, timer);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
}

TEST_F(FormWindowTest, TheFocusComesBackToTheCheckBoxAfterABoxCloses) {
  Form1->Show();
  DrainMessages();
  const HWND form = window->Handle();
  const HWND check_box1 = WidgetOf(form, *Form1->CheckBox1);
  ASSERT_EQ(GetFocus(), check_box1);
  SetTimer(nullptr, 0, 100, CloseTheBox);
  backend.ShowErrorBox("Satovi", "One error");
  DrainMessages();
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_EQ(GetFocus(), check_box1);
  Key(form, VK_SPACE);
  DrainMessages();
  EXPECT_TRUE(Form1->CheckBox1->Checked());
}

}  // namespace
