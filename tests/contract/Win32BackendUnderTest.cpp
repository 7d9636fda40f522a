// The contract on the Win32 backend, in real windows under Wine on a display of their own
// (backend_test.sh): what the user does is sent as the system sends it, and what a reader finds is
// read through MSAA in the program's own process.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "BackendUnderTest.h"
#include "platform/controls/ControlParent.h"
#include "platform/win32/NativeControl.h"
#include "platform/win32/FontCache.h"
#include "platform/win32/NativeFormWindow.h"
#include "platform/win32/GdiSurface.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Backend.h"

namespace {

using win32_backend::Narrow;

// Runs the contract's checks on real Win32 windows, by sending them the messages a user's act or
// the system would send and by pumping the thread's queue by hand. What must happen while an
// application's or a message box's loop holds the thread is done by timer callbacks; these take no
// context argument, so they share globals that the calling method sets before the loop starts.
// Repaints are kept apart from other messages, so that the update rectangle can be read before
// painting empties it. Accessible objects are read through COM, which the class starts and ends.
TRect ToTRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
HWND HandleOf(TForm& form) { return static_cast<win32_backend::NativeFormWindow*>(form.Window())->Handle(); }
std::string TextOf(HWND window) {
  // Holds 255 characters and the terminator; longer text is cut. Zeroed, so a failed call gives an
  // empty string.
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Narrow(text);
}

// Everything waiting for this thread but the repaints, which are the test's to run.
void DispatchAllButPaint() {
  MSG message;
  // Goes round until a whole pass finds nothing, because handling a message of the second range
  // may post one of the first.
  for (bool any = true; any;) {
    any = false;
    // Two ranges on either side of WM_PAINT, which stays pending for TakeRepainted.
    for (const auto& [from, to] : {std::pair<UINT, UINT>{0, WM_PAINT - 1}, {WM_PAINT + 1, UINT_MAX}}) {
      while (PeekMessageW(&message, nullptr, from, to, PM_REMOVE)) {
        any = true;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
}
void DispatchAll() {
  // Unfiltered, so repaints run too. A WM_QUIT is simply taken off the queue, since PeekMessageW,
  // unlike GetMessageW, does not return zero for it.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The state the system's timer callbacks below share with the test.
std::function<bool()>* g_done = nullptr;
// Set by RunUntil before its timers start, for Poll to close.
HWND g_main_form = nullptr;
// Set by the constructor and cleared by the destructor, so only one Win32BackendUnderTest may live
// at a time.
win32_backend::Win32Backend* g_backend = nullptr;
bool g_watchdog_fired = false;
// Points at a local of ShowAndAnswerBox and is null outside that call, which makes a late tick do
// nothing.
BackendUnderTest::Box* g_box = nullptr;

// Ticks on until the condition holds. The timer is killed before the close is sent, because a loop
// run while closing could otherwise bring another tick and a second close.
void CALLBACK Poll(HWND, UINT, UINT_PTR timer, DWORD) {
  if (g_done == nullptr || !(*g_done)()) return;
  KillTimer(nullptr, timer);
  SendMessageW(g_main_form, WM_CLOSE, 0, 0);  // as its close box does
}
void CALLBACK Watchdog(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // Set before the loop is told to quit, as RunUntil reads it once Run returns.
  g_watchdog_fired = true;
  g_backend->Quit();
}

// Takes the first static control that has text and stops there by returning FALSE; one without
// text, such as an icon's, is passed over. The LPARAM is the address of the string to fill.
BOOL CALLBACK ReadStatic(HWND child, LPARAM text) {
  wchar_t name[16] = {};
  GetClassNameW(child, name, 16);
  if (lstrcmpiW(name, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
    *reinterpret_cast<std::string*>(text) = TextOf(child);
    return FALSE;
  }
  return TRUE;
}
void CALLBACK ReadAndAnswerBox(HWND, UINT, UINT_PTR timer, DWORD) {
  // #32770 is the system's class for dialogs, message boxes among them. Until one exists the timer
  // is left alive, so the next tick looks again.
  const HWND box = FindWindowW(L"#32770", nullptr);
  if (box == nullptr || g_box == nullptr) return;
  KillTimer(nullptr, timer);
  g_box->title = TextOf(box);
  EnumChildWindows(box, ReadStatic, reinterpret_cast<LPARAM>(&g_box->text));
  // Posted rather than sent, so this callback has returned before the box handles its OK.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// A storm: each tick of the timer shows the error once more, inside the loop of the box before,
// until all are shown; then the boxes open are read and every loop is ended.
struct Storm {
  TApplication* application = nullptr;
  const std::exception* error = nullptr;
  // Errors still to be shown; StormTick counts it down to zero and then reads the boxes.
  int left = 0;
  std::vector<BackendUnderTest::Box> read;
};
Storm* g_storm = nullptr;

// Stores into g_storm, so it may run only while that is set. Returning TRUE carries the
// enumeration on to the next window.
BOOL CALLBACK ReadBox(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window)) {
    BackendUnderTest::Box box{TextOf(window), {}};
    EnumChildWindows(window, ReadStatic, reinterpret_cast<LPARAM>(&box.text));
    g_storm->read.push_back(box);
  }
  return TRUE;
}
void CALLBACK StormTick(HWND, UINT, UINT_PTR timer, DWORD) {
  if (g_storm == nullptr) return;
  if (g_storm->left > 0) {
    // Counted down before the box opens, since the same timer ticks again inside that box's loop.
    // With 3 errors the nested ticks leave 2, 1 and 0, and the next one goes on to read the boxes.
    --g_storm->left;
    g_storm->application->ShowException(*g_storm->error);  // returns once its box is ended, or at once
    return;
  }
  KillTimer(nullptr, timer);
  // The boxes must be read while they are still open, before the quit message ends their loops.
  EnumThreadWindows(GetCurrentThreadId(), ReadBox, 0);
  // Cleared so that a later tick returns at once; the outer calls, still waiting in ShowException,
  // do not touch it after they resume.
  g_storm = nullptr;
  PostQuitMessage(0);  // ends every box's loop in turn, then the test's
}
// Ends the storm when it takes too long. What has been read so far stays in the caller's Storm,
// which may be nothing.
void CALLBACK StormWatchdog(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  g_storm = nullptr;
  PostQuitMessage(0);
}

BOOL CALLBACK CountShown(HWND window, LPARAM count) {
  if (IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// A role that is not a number, as when the query left the variant empty, gives "no role". The
// client area counts as "window" because a form is read from its client object.
std::string RoleName(const VARIANT& role) {
  if (role.vt != VT_I4) return "no role";
  switch (role.lVal) {
    case ROLE_SYSTEM_CLIENT:
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_CHECKBUTTON: return "check box";
    case ROLE_SYSTEM_GROUPING:
    case ROLE_SYSTEM_PANE: return "panel";
    case ROLE_SYSTEM_STATUSBAR: return "status bar";
    case ROLE_SYSTEM_STATICTEXT: return "text";
    default: return "role " + std::to_string(role.lVal);
  }
}
// An id of CHILDID_SELF asks about the object itself; another id asks about a simple element the
// object answers for.
Accessible Describe(IAccessible* object, long id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  VARIANT role;
  VariantInit(&role);
  object->get_accRole(child, &role);
  BSTR name = nullptr;
  object->get_accName(child, &name);
  Accessible described{RoleName(role), name != nullptr ? Narrow(name) : std::string()};
  // The name belongs to the caller and must be freed; SysFreeString accepts null, so an object
  // without a name needs no check.
  SysFreeString(name);
  return described;
}

// A child window's object is its frame's, the system's "window"; what it is, a reader reads from
// its client area's object, as it reads the form's.
Accessible OwnObject(IAccessible* object) {
  HWND window = nullptr;
  IAccessible* client = nullptr;
  // Goes from the object to its window and from there to the window's client object. If a step
  // fails, the object is described as it stands.
  if (SUCCEEDED(WindowFromAccessibleObject(object, &window)) && window != nullptr &&
      SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&client))) &&
      client != nullptr && client != object) {
    const Accessible described = Describe(object, CHILDID_SELF);
    // Only a frame gives way to its client: a check box's child object reads as "window" while its
    // client reads as "check box". An object with a role of its own keeps it.
    if (described.role == "window") {
      const Accessible own = Describe(client, CHILDID_SELF);
      client->Release();
      return own;
    }
    client->Release();
    return described;
  }
  // The client reference can have been obtained even though the last test failed, and it still has
  // to be released.
  if (client != nullptr) client->Release();
  return Describe(object, CHILDID_SELF);
}

class Win32BackendUnderTest final : public BackendUnderTest {
 public:
  Win32BackendUnderTest() {
    // The words the program adds for a reader in English, which the tests read.
    _putenv("LC_ALL=C.UTF-8");
    // Needed on this thread before its accessible objects are used; the destructor's
    // CoUninitialize is its counterpart.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_backend = &backend_;
  }
  ~Win32BackendUnderTest() override {
    g_backend = nullptr;
    CoUninitialize();
  }

  Backend& TheBackend() override { return backend_; }
  Clock& TheClock() override { return clock_; }
  void CheckNothingLeft() override {
    // Messages still waiting may hide or destroy windows, so they are run before the visible ones
    // are counted.
    DispatchAll();
    int shown = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountShown, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown, 0) << "a window left on the screen";
  }

  TRect OuterBounds(TForm& form) override {
    RECT rect{};
    GetWindowRect(HandleOf(form), &rect);
    return ToTRect(rect);
  }
  TSize ClientSize(TForm& form) override {
    RECT rect{};
    GetClientRect(HandleOf(form), &rect);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {rect.right, rect.bottom};
  }
  std::string Caption(TForm& form) override { return TextOf(HandleOf(form)); }
  bool Shown(TForm& form) override { return IsWindowVisible(HandleOf(form)) != FALSE; }

  // Through the GDI surface into a bitmap, clipped to the part as the window's buffer is.
  Picture Paint(TForm& form, const TRect& part) override {
    const int width = form.Width();
    const int height = form.Height();
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so its first row is the picture's first. At
    // 32 bits a pixel the rows have no padding, which lets width * height values be copied in one
    // run.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    std::uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    // Kept to be selected back at the end, since a bitmap should not be deleted while a device
    // context holds it.
    const HGDIOBJ old = SelectObject(dc, bitmap);
    std::fill(bits, bits + width * height, Picture::kUnpainted);
    IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    {
      win32_backend::GdiSurface surface(dc, static_cast<win32_backend::FontCache&>(backend_.Metrics()));
      form.PaintWindow(surface, part);
    }
    // GDI may batch its drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    Picture picture{width, height, std::vector<std::uint32_t>(bits, bits + width * height)};
    // The top byte carries no colour and is cleared, leaving 0xRRGGBB.
    for (std::uint32_t& pixel : picture.pixels) pixel &= 0xffffff;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
  }
  std::optional<TRect> TakeRepainted(TForm& form) override {
    DispatchAllButPaint();
    RECT update{};
    // Read before UpdateWindow, because painting validates the window and leaves no update
    // rectangle. FALSE asks for no erasing.
    if (!GetUpdateRect(HandleOf(form), &update, FALSE)) return std::nullopt;
    // Sends WM_PAINT straight to the window, without going through the queue.
    UpdateWindow(HandleOf(form));
    return ToTRect(update);
  }
  void LetTimePass(TForm&, int ms) override {
    // The thread sleeps without handling messages, so timers that came due meanwhile are run just
    // after. Repaints stay pending for TakeRepainted.
    Sleep(static_cast<DWORD>(ms));
    DispatchAllButPaint();
  }

  TRect WidgetBounds(TWindowedControl& control) override {
    const HWND widget = WidgetOf(control);
    RECT rect{};
    GetWindowRect(widget, &rect);
    // GetWindowRect gives screen coordinates; the rectangle's two corners are mapped to the
    // parent's client area, where a control's bounds are counted.
    MapWindowPoints(nullptr, GetParent(widget), reinterpret_cast<POINT*>(&rect), 2);
    return ToTRect(rect);
  }
  std::string WidgetCaption(TWindowedControl& control) override { return TextOf(WidgetOf(control)); }
  bool WidgetChecked(TCheckBox& check_box) override {
    return SendMessageW(WidgetOf(check_box), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  void Click(TWindowedControl& control) override {
    SendMessageW(WidgetOf(control), BM_CLICK, 0, 0);
    DispatchAll();
  }

  bool RunUntil(TApplication& application, const std::function<bool()>& done) override {
    // A copy that is not const, because g_done points to a function that is not const. It lives
    // until Run has returned.
    std::function<bool()> until = done;
    g_done = &until;
    g_main_form = HandleOf(*application.MainForm());
    g_watchdog_fired = false;
    const UINT_PTR poll = SetTimer(nullptr, 0, 5, Poll);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 20'000, Watchdog);
    application.Run();
    // Poll has killed its own timer if the condition was met, but after the watchdog it would
    // still be ticking.
    KillTimer(nullptr, poll);
    KillTimer(nullptr, watchdog);
    g_done = nullptr;
    DispatchAll();  // the quit message too, which no later test should meet
    return !g_watchdog_fired;
  }
  void UserCloses(TForm& form) override { SendMessageW(HandleOf(form), WM_CLOSE, 0, 0); }

  std::optional<Box> ShowAndAnswerBox(TApplication& application, const std::exception& error) override {
    Box box;
    g_box = &box;
    // Started before the error is shown, since ShowException holds the thread until the box is
    // answered and only a timer callback can act in the meantime.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadAndAnswerBox);
    application.ShowException(error);  // returns once the box is answered
    KillTimer(nullptr, timer);
    g_box = nullptr;
    DispatchAll();
    return box;
  }

  std::optional<std::vector<Box>> StormOfBoxes(TApplication& application, const std::exception& error,
                                               int errors) override {
    // A local the callbacks reach through g_storm; it outlives them because this method waits for
    // the loop to end.
    Storm storm{&application, &error, errors, {}};
    g_storm = &storm;
    const UINT_PTR tick = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, StormTick);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 60'000, StormWatchdog);
    // This loop delivers the first StormTick, later ones arriving in the boxes' own loops. It ends
    // when GetMessageW returns 0 for the quit message.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    KillTimer(nullptr, tick);
    KillTimer(nullptr, watchdog);
    g_storm = nullptr;
    DispatchAll();
    return storm.read;
  }

  // As Windows moves a window to a monitor of another density: it asks for the size there, then
  // says the density changed, suggesting that size.
  bool MoveToDensity(TForm& form, int, int to_ppi) override {
    const HWND handle = HandleOf(form);
    SIZE asked{};
    // A zero answer means the window gave no size of its own, so the move is reported as not made.
    if (!SendMessageW(handle, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(to_ppi), reinterpret_cast<LPARAM>(&asked))) {
      return false;
    }
    // The position is arbitrary and the size is the one asked for: 400 by 300 gives {100, 120,
    // 500, 420}.
    RECT suggested{100, 120, 100 + asked.cx, 120 + asked.cy};
    // The low and high words carry the horizontal and vertical density, which are the same here.
    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(to_ppi, to_ppi), reinterpret_cast<LPARAM>(&suggested));
    return true;
  }

  std::optional<std::vector<Accessible>> AccessibleTree(TForm& form) override {
    IAccessible* root = nullptr;
    if (FAILED(AccessibleObjectFromWindow(HandleOf(form), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&root))) ||
        root == nullptr) {
      return std::vector<Accessible>{};
    }
    std::vector<Accessible> tree{Describe(root, CHILDID_SELF)};
    long count = 0;
    root->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long obtained = 0;
    // May yield fewer children than were counted, so the loop below goes by obtained.
    AccessibleChildren(root, 0, count, children.data(), &obtained);
    for (long i = 0; i < obtained; ++i) {
      VARIANT& child = children[static_cast<std::size_t>(i)];
      // A child comes either as an object of its own or as the number of a simple element, which
      // is then described through the root.
      if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
        IAccessible* object = nullptr;
        child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object));
        if (object != nullptr) {
          tree.push_back(OwnObject(object));
          object->Release();
        }
      } else if (child.vt == VT_I4) {
        tree.push_back(Describe(root, child.lVal));
      }
      // Releases the reference the variant holds; the one from QueryInterface was released
      // separately above.
      VariantClear(&child);
    }
    root->Release();
    return tree;
  }

  Accessible SystemCheckBox(const std::string& caption) override {
    // Made without WS_VISIBLE, so it never appears on the screen. It is the system's own check
    // box, for comparison with the layer's.
    const HWND box = CreateWindowExW(0, L"BUTTON", win32_backend::Widen(caption).c_str(), WS_POPUP | BS_AUTOCHECKBOX, 0, 0,
                                     97, 17, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    IAccessible* object = nullptr;
    Accessible described{"no object", ""};
    if (SUCCEEDED(AccessibleObjectFromWindow(box, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object))) &&
        object != nullptr) {
      described = Describe(object, CHILDID_SELF);
      object->Release();
    }
    DestroyWindow(box);
    return described;
  }

  std::string Cannot(const std::string& what) override { return "the Win32 backend has no " + what; }

 private:
  // Walks the form's direct child windows only. A child for which From gives null is passed over;
  // if no control matches, a test failure is recorded and null returned.
  static HWND WidgetOf(TWindowedControl& control) {
    const HWND form = static_cast<win32_backend::NativeFormWindow*>(control.Parent()->Window())->Handle();
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      const auto* widget = win32_backend::NativeControl::From(child);
      if (widget != nullptr && &widget->Control() == &control) return child;
    }
    ADD_FAILURE() << "no widget for the control";
    return nullptr;
  }

  win32_backend::Win32Backend backend_;
  SteadyClock clock_;
};

}  // namespace

std::unique_ptr<BackendUnderTest> MakeBackendUnderTest() { return std::make_unique<Win32BackendUnderTest>(); }
