#include "NativeFormWindow.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "AccessibleForm.h"
#include "NativeControl.h"
#include "ErrorBoxes.h"
#include "FontCache.h"
#include "GdiSurface.h"
#include "Utf16.h"
#include "platform/controls/WindowedControl.h"
#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"

namespace win32_backend {
namespace {

constexpr UINT_PTR kFlushTimer = 1;
constexpr UINT_PTR kAnnounceTimer = 2;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

// A region of at most this many rectangles (one that Windows made, say for an exposure) is painted
// by its rectangles; a larger one by its bounding box.
constexpr DWORD kMaxCullRects = 32;

// The parts of the window's update region, before BeginPaint empties it, where it has a few.
std::vector<TRect> UpdateParts(HWND window) {
  std::vector<TRect> parts;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (region == nullptr) return parts;
  if (GetUpdateRgn(window, region, FALSE) == COMPLEXREGION) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<std::byte> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (size >= sizeof(RGNDATAHEADER) && GetRegionData(region, size, header) == size &&
        header->rdh.nCount <= kMaxCullRects) {
      const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
      for (DWORD i = 0; i < header->rdh.nCount; ++i) {
        parts.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
      }
    }
  }
  DeleteObject(region);
  return parts;
}

RECT ToRect(const TRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// AdjustWindowRectExForDpi is there from Windows 10 1607 on.
RECT FrameAround(const RECT& client, int dpi) {
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = reinterpret_cast<Adjust>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT rect = client;
  if (adjust != nullptr) {
    adjust(&rect, kStyle, FALSE, 0, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&rect, kStyle, FALSE, 0);
  }
  return rect;
}

// A function of user32 or of another system DLL that older versions of Windows lack, or null.
template <class Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
  HMODULE module = GetModuleHandleW(dll);
  // From the system's folder alone, never from the program's or the current one.
  if (module == nullptr) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The density of the monitor that holds the most of that rectangle, as a window there has it; the
// system's where Windows cannot say (GetDpiForMonitor is there from Windows 8.1 on).
int MonitorDensity(const RECT& rect) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto get_dpi = SystemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  constexpr int kEffectiveDpi = 0;
  UINT x = 0, y = 0;
  const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  if (get_dpi != nullptr && SUCCEEDED(get_dpi(monitor, kEffectiveDpi, &x, &y)) && y > 0) return static_cast<int>(y);
  return SystemPixelsPerInch();
}

// A size of the system's metrics at a density (GetSystemMetricsForDpi is there from Windows 10
// 1607 on; before it, the system's size scaled).
int MetricAt(int index, int dpi) {
  using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
  static const auto metric = SystemFunction<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
  if (metric != nullptr) return metric(index, static_cast<UINT>(dpi));
  return MulDiv(GetSystemMetrics(index), dpi, SystemPixelsPerInch());
}

// The window class of a form class, registered the first time a form of it is made.
std::wstring RegisterFormClass(std::string_view name) {
  static std::vector<std::wstring> registered;
  std::wstring wide = Widen(name.empty() ? std::string_view("TForm") : name);
  if (std::find(registered.begin(), registered.end(), wide) != registered.end()) return wide;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = DefWindowProcW;  // until the window's own is set
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                     GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                       LR_DEFAULTCOLOR));
  window_class.lpszClassName = wide.c_str();
  if (RegisterClassExW(&window_class) != 0) registered.push_back(wide);
  return wide;
}

}  // namespace

NativeFormWindow::NativeFormWindow(TForm& form, FontCache& fonts, const ErrorBoxes& boxes)
    : form_(form), fonts_(fonts), boxes_(boxes), dpi_(SystemPixelsPerInch()) {
  const std::wstring class_name = RegisterFormClass(form.FormClass().name);
  window_ = CreateWindowExW(0, class_name.c_str(), L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) throw EOutOfResources("Error creating window");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
  // Until the form has its stored place, the density of the monitor where Windows put the window.
  RECT outer{};
  GetWindowRect(window_, &outer);
  dpi_ = MonitorDensity(outer);
}

NativeFormWindow::~NativeFormWindow() {
  // Readers may hold the form's objects longer than it lives: from now on they answer as
  // disconnected ones do.
  if (accessible_ != nullptr) {
    accessible_->Disconnect();
    accessible_->Release();
  }
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (buffer_dc_ != nullptr) DeleteDC(buffer_dc_);
  if (buffer_ != nullptr) DeleteObject(buffer_);
  if (background_ != nullptr) DeleteObject(background_);
  for (HICON icon : icons_) {
    if (icon != nullptr) DestroyIcon(icon);
  }
}

void NativeFormWindow::SetCaption(std::string_view caption) { SetWindowTextW(window_, Widen(caption).c_str()); }

void NativeFormWindow::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  SetWindowPos(window_, nullptr, left, top, std::max(1, width), std::max(1, height), SWP_NOZORDER | SWP_NOACTIVATE);
  // The form is scaled for the density of the monitor at its stored place, which need not be the
  // system's; once the form has taken it, that density is the window's for everything (its frame,
  // its fonts, the base of a change), until Windows reports another.
  if (!density_taken_) {
    const RECT outer{left, top, left + std::max(1, width), top + std::max(1, height)};
    dpi_ = MonitorDensity(outer);
  }
}

int NativeFormWindow::PixelsPerInch() {
  density_taken_ = true;
  return dpi_;
}

TSize NativeFormWindow::FrameSize() const {
  const RECT frame = FrameAround(RECT{0, 0, 0, 0}, dpi_);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void NativeFormWindow::Show() {
  // The first time, as whoever started the program asked (a shortcut's "minimised", say).
  int show = SW_SHOWNORMAL;
  if (!shown_) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) show = startup.wShowWindow;
    if (show == SW_HIDE) show = SW_SHOWNORMAL;
    shown_ = true;
    density_taken_ = true;
    ArrangeTabOrder();
    SetIcons();
    // Focus rectangles and access keys show as Windows decides for dialogs: hidden after a start
    // by the mouse until the keyboard is used.
    SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  }
  ShowWindow(window_, show);
  UpdateWindow(window_);
  ReportBounds();
}

void NativeFormWindow::Hide() {
  // Only a shown window: Windows takes the process's first ShowWindow call as the starter's
  // request (a shortcut's "minimised"), whatever it asks, and that one is Show's.
  if (IsWindowVisible(window_)) ShowWindow(window_, SW_HIDE);
}

void NativeFormWindow::Repaint(const TRect* rect) {
  if (rect == nullptr) {
    InvalidateRect(window_, nullptr, FALSE);
  } else {
    const RECT part = ToRect(*rect);
    InvalidateRect(window_, &part, FALSE);
  }
}

void NativeFormWindow::FlushAfter(std::chrono::milliseconds delay) {
  // Windows rounds a shorter interval up to USER_TIMER_MINIMUM; the timer of the same number
  // replaces the one before.
  const auto ms = std::clamp<std::int64_t>(delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  SetTimer(window_, kFlushTimer, static_cast<UINT>(ms), nullptr);
}

void NativeFormWindow::Flush() {
  KillTimer(window_, kFlushTimer);
  form_.FlushRepaint();
}

HBRUSH NativeFormWindow::Background() {
  const COLORREF color = GdiSurface::Resolve(form_.Color());
  if (background_ == nullptr || color != background_color_) {
    if (background_ != nullptr) DeleteObject(background_);
    background_ = CreateSolidBrush(color);
    background_color_ = color;
  }
  return background_;
}

void NativeFormWindow::Paint() {
  // The whole repaint, the copy to the screen included, is what the next one is paced by.
  form_.BeginRepaint();
  const std::vector<TRect> parts = UpdateParts(window_);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  const RECT area = paint.rcPaint;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width > 0 && height > 0) {
    // One buffer, kept and grown as needed: the controls are painted into it and copied to the
    // window in one go.
    if (buffer_dc_ == nullptr) buffer_dc_ = CreateCompatibleDC(dc);
    if (buffer_ == nullptr || buffer_size_.cx < width || buffer_size_.cy < height) {
      RECT client{};
      GetClientRect(window_, &client);
      const SIZE size{std::max<LONG>(width, client.right), std::max<LONG>(height, client.bottom)};
      HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
      if (bitmap != nullptr) {
        SelectObject(buffer_dc_, bitmap);
        if (buffer_ != nullptr) DeleteObject(buffer_);
        buffer_ = bitmap;
        buffer_size_ = size;
      }
    }
    HDC target = buffer_ != nullptr ? buffer_dc_ : dc;
    // The buffer holds the painted area from its corner on; the form paints in client coordinates.
    const POINT origin{buffer_ != nullptr ? -area.left : 0, buffer_ != nullptr ? -area.top : 0};
    SetViewportOrgEx(target, origin.x, origin.y, nullptr);
    {
      GdiSurface surface(target, fonts_);
      form_.PaintWindow(surface, TRect{area.left, area.top, area.right, area.bottom}, parts);
    }
    if (buffer_ != nullptr) {
      SetViewportOrgEx(buffer_dc_, 0, 0, nullptr);
      BitBlt(dc, area.left, area.top, width, height, buffer_dc_, 0, 0, SRCCOPY);
    }
  }
  EndPaint(window_, &paint);
  form_.EndRepaint();
}

void NativeFormWindow::ReportBounds() {
  // A minimised form keeps the size it had before.
  if (IsIconic(window_) || !IsWindowVisible(window_)) return;
  RECT outer{};
  GetWindowRect(window_, &outer);
  form_.WindowBoundsChanged(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
}

SIZE NativeFormWindow::OuterSizeAt(int dpi) const {
  // The client area the form has in its frame at its density, as the layer counts it.
  const TSize frame = FrameSize();
  const TSize client{form_.Width() - frame.cx, form_.Height() - frame.cy};
  const TSize scaled = form_.ClientSizeAtDensity(client, dpi_, dpi);
  const RECT outer = FrameAround(RECT{0, 0, scaled.cx, scaled.cy}, dpi);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

void NativeFormWindow::FollowDensity(int dpi, const RECT& suggested) {
  // On a monitor of another density the form follows it by the layer's rule, as it was scaled when
  // it was loaded; the window takes the place Windows suggests, at the size that rule gives (which
  // Windows asked for first, WM_GETDPISCALEDSIZE, where it does).
  if (!density_taken_) {
    // Moved, still hidden, to its stored place before the form is scaled: the form is scaled once,
    // for this density, when it is loaded, and keeps that place.
    dpi_ = dpi;
    return;
  }
  const SIZE outer = OuterSizeAt(dpi);
  const int old_dpi = dpi_;
  dpi_ = dpi;
  form_.ChangeDensity(old_dpi, dpi);
  SetIcons();
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  form_.InvalidateAll();
}

void NativeFormWindow::SetIcons() {
  // The program's icon in the sizes of the title bar and of Alt+Tab at the window's density, each
  // picked by Windows from the icon's sizes.
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const int sizes[2][2] = {{MetricAt(SM_CXSMICON, dpi_), MetricAt(SM_CYSMICON, dpi_)},
                           {MetricAt(SM_CXICON, dpi_), MetricAt(SM_CYICON, dpi_)}};
  const WPARAM kinds[2] = {ICON_SMALL, ICON_BIG};
  for (int i = 0; i < 2; ++i) {
    const auto icon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, sizes[i][0], sizes[i][1],
                                                    LR_DEFAULTCOLOR));
    if (icon == nullptr) continue;
    SendMessageW(window_, WM_SETICON, kinds[i], reinterpret_cast<LPARAM>(icon));
    if (icons_[i] != nullptr) DestroyIcon(icons_[i]);
    icons_[i] = icon;
  }
}

void NativeFormWindow::ArrangeTabOrder() {
  // The dialog keyboard (IsDialogMessage) moves the focus through the child windows in their
  // order from the top: that order is the controls' TabOrder, ties in the order they were made.
  std::vector<NativeControl*> stops;
  for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (NativeControl* stop = NativeControl::From(child)) stops.push_back(stop);
  }
  std::stable_sort(stops.begin(), stops.end(), [](const NativeControl* a, const NativeControl* b) {
    return a->Control().TabOrder() < b->Control().TabOrder();
  });
  HWND after = HWND_TOP;
  for (NativeControl* stop : stops) {
    SetWindowPos(stop->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = stop->Handle();
  }
}

void NativeFormWindow::RememberFocus() {
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
}

void NativeFormWindow::RestoreFocus() {
  // Back to the control that had it, or else the first in the tab order, as a dialog does.
  HWND target = focus_;
  if (target == nullptr || !IsWindow(target) || !IsChild(window_, target) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(window_, nullptr, FALSE);
  }
  if (target != nullptr) SetFocus(target);
}

LRESULT CALLBACK NativeFormWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<NativeFormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->OnMessage(message, wparam, lparam);
}

LRESULT NativeFormWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // The form decides: the main form ends the program, another hides its window; a window goes
      // with its form.
      form_.CloseRequested();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // Paint covers everything
    case WM_PAINT:
      Paint();
      return 0;
    case WM_TIMER:
      if (wparam == kAnnounceTimer) {
        if (accessible_ != nullptr) accessible_->Announce();
        return 0;
      }
      if (wparam == kFlushTimer) {
        Flush();
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      ReportBounds();
      break;  // DefWindowProc sends WM_SIZE and WM_MOVE
    case WM_ACTIVATE:
      // The focus goes where it was when the form was last active (before a box opened over it,
      // say), or to the first control in the tab order; not to the form itself.
      if (LOWORD(wparam) == WA_INACTIVE) {
        RememberFocus();
      } else if (HIWORD(wparam) == 0) {
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_NEXTDLGCTL: {
      // Where the dialog keyboard asks the window itself to move the focus, as a dialog's does.
      const HWND target = LOWORD(lparam) != 0 ? reinterpret_cast<HWND>(wparam)
                                               : GetNextDlgTabItem(window_, GetFocus(), wparam != 0);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    case WM_ENABLE:
      // A box disables the window it is shown over; the form takes no input while a box is open
      // (WM_MOUSEACTIVATE) but stays enabled, so that a close request reaches it (ErrorBoxes.h),
      // whenever the box does it, before or after it is activated.
      if (wparam == FALSE && boxes_.Open()) EnableWindow(window_, TRUE);
      return 0;
    case WM_MOUSEACTIVATE:
      // While an error box is open, a click in the form or on its check box goes nowhere, and the
      // box keeps the focus. Its frame still closes it (Wine asks this for the window manager's
      // close request too, as a click on the close box).
      if (boxes_.Open()) return LOWORD(lparam) == HTCLIENT ? MA_NOACTIVATEANDEAT : MA_NOACTIVATE;
      break;
    case WM_COMMAND:
      // Which control has the focus, for its return when the form is activated again: a box that
      // disables the form may take the focus away before the form hears it is no longer active.
      if (HIWORD(wparam) == BN_SETFOCUS && lparam != 0) {
        focus_ = reinterpret_cast<HWND>(lparam);
        return 0;
      }
      if (HIWORD(wparam) == BN_CLICKED && lparam != 0) {
        if (auto* control = NativeControl::From(reinterpret_cast<HWND>(lparam))) control->ReportClick(boxes_.Open());
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, GdiSurface::Resolve(form_.Color()));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(Background());
    }
    case WM_GETOBJECT:
      if (static_cast<LONG>(lparam) == static_cast<LONG>(OBJID_CLIENT)) {
        if (accessible_ == nullptr) {
          // From the first reader's question on, the changes are told as they come; before it,
          // nothing of this costs anything.
          accessible_ = new AccessibleForm(this);
          accessible_->Announce();
          SetTimer(window_, kAnnounceTimer, 1000 / FormAccessibility::kAnnouncementsPerSecond, nullptr);
        }
        return LresultFromObject(__uuidof(IAccessible), wparam, accessible_);
      }
      break;
    case WM_GETDPISCALEDSIZE: {
      // The size for a move to a monitor of that density, by the text's height, not Windows' linear
      // scaling of the window.
      *reinterpret_cast<SIZE*>(lparam) = OuterSizeAt(static_cast<int>(wparam));
      return TRUE;
    }
    case WM_DPICHANGED:
      FollowDensity(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace win32_backend
