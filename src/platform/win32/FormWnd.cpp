#include "FormWnd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "AccessibleForm.h"
#include "CheckBoxWnd.h"
#include "ErrorBoxes.h"
#include "FontCache.h"
#include "Utf16.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/FormAccessibility.h"
#include "platform/RepaintPacing.h"

namespace win32_backend {
namespace {

constexpr UINT_PTR kFlushTimer = 1;
constexpr UINT_PTR kAnnounceTimer = 2;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

std::int64_t ThreadCpuNs() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto ns = [](const FILETIME& time) {
    return ((static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 100;
  };
  return ns(kernel) + ns(user);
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

FormWnd::FormWnd(TForm& form, FontCache& fonts, const ErrorBoxes& boxes)
    : form_(form), fonts_(fonts), boxes_(boxes), dpi_(SystemPixelsPerInch()) {
  const std::wstring class_name = RegisterFormClass(form.FormClass().name);
  window_ = CreateWindowExW(0, class_name.c_str(), L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) throw EOutOfResources("Error creating window");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi != nullptr && get_dpi(window_) != 0) dpi_ = static_cast<int>(get_dpi(window_));
}

FormWnd::~FormWnd() {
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
}

void FormWnd::SetCaption(std::string_view caption) { SetWindowTextW(window_, Widen(caption).c_str()); }

void FormWnd::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  SetWindowPos(window_, nullptr, left, top, std::max(1, width), std::max(1, height), SWP_NOZORDER | SWP_NOACTIVATE);
}

TSize FormWnd::FrameSize() const {
  const RECT frame = FrameAround(RECT{0, 0, 0, 0}, dpi_);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void FormWnd::SetColor(TColor /*color*/) { InvalidateAll(); }

void FormWnd::Show() {
  // The first time, as whoever started the program asked (a shortcut's "minimised", say).
  int show = SW_SHOWNORMAL;
  if (!shown_) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) show = startup.wShowWindow;
    if (show == SW_HIDE) show = SW_SHOWNORMAL;
    shown_ = true;
  }
  ShowWindow(window_, show);
  UpdateWindow(window_);
  ReportBounds();
}

void FormWnd::Hide() {
  // Only a shown window: Windows takes the process's first ShowWindow call as the starter's
  // request (a shortcut's "minimised"), whatever it asks, and that one is Show's.
  if (IsWindowVisible(window_)) ShowWindow(window_, SW_HIDE);
}

void FormWnd::Invalidate(const TRect& rect) {
  if (!dirty_all_) {
    const RECT added = ToRect(rect);
    if (IsRectEmpty(&dirty_)) {
      dirty_ = added;
    } else {
      UnionRect(&dirty_, &dirty_, &added);
    }
  }
  ScheduleFlush();
}

void FormWnd::InvalidateAll() {
  dirty_all_ = true;
  SetRectEmpty(&dirty_);
  ScheduleFlush();
}

void FormWnd::ScheduleFlush() {
  // For changes made outside a tick slice; a slice flushes at its end.
  if (flush_pending_) return;
  flush_pending_ = true;
  SetTimer(window_, kFlushTimer, USER_TIMER_MINIMUM, nullptr);
}

void FormWnd::Flush() {
  if (!dirty_all_ && IsRectEmpty(&dirty_)) return;
  using namespace std::chrono;
  const nanoseconds gap = RepaintPacing::Gap(nanoseconds(paint_cost_ns_));
  const auto since = steady_clock::now() - painted_;
  if (since < gap) {
    flush_pending_ = true;
    SetTimer(window_, kFlushTimer, static_cast<UINT>(duration_cast<milliseconds>(gap - since).count() + 1), nullptr);
    return;
  }
  if (flush_pending_) KillTimer(window_, kFlushTimer);
  flush_pending_ = false;
  InvalidateRect(window_, dirty_all_ ? nullptr : &dirty_, FALSE);
  SetRectEmpty(&dirty_);
  dirty_all_ = false;
}

COLORREF FormWnd::Resolve(TColor color) {
  switch (color.system) {
    case TColor::System::BtnFace:
      return GetSysColor(COLOR_BTNFACE);
    case TColor::System::WindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
    case TColor::System::Window:
      return GetSysColor(COLOR_WINDOW);
    case TColor::System::None:
      break;
  }
  return RGB((color.rgb >> 16) & 0xff, (color.rgb >> 8) & 0xff, color.rgb & 0xff);
}

HBRUSH FormWnd::Background() {
  const COLORREF color = Resolve(form_.Color());
  if (background_ == nullptr || color != background_color_) {
    if (background_ != nullptr) DeleteObject(background_);
    background_ = CreateSolidBrush(color);
    background_color_ = color;
  }
  return background_;
}

void FormWnd::Paint() {
  const std::int64_t begin_ns = ThreadCpuNs();
  const auto begin = std::chrono::steady_clock::now();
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
    const POINT origin{buffer_ != nullptr ? -area.left : 0, buffer_ != nullptr ? -area.top : 0};
    SetViewportOrgEx(target, origin.x, origin.y, nullptr);
    const COLORREF background = Resolve(form_.Color());
    FillRect(target, &area, Background());
    SetBkColor(target, background);
    SetBkMode(target, OPAQUE);
    SetTextAlign(target, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    const TRect clip{area.left, area.top, area.right, area.bottom};
    const TFont* last_font = nullptr;
    HGDIOBJ old_font = nullptr;
    for (const TControl* control : form_.Controls()) {
      if (control->Windowed() || !control->Visible()) continue;
      const TRect bounds = control->BoundsRect();
      if (!bounds.Intersects(clip)) continue;
      const TFont& tfont = control->Font();
      if (&tfont != last_font) {
        const HGDIOBJ previous = SelectObject(target, fonts_.Get(tfont).handle);
        if (old_font == nullptr) old_font = previous;
        SetTextColor(target, Resolve(tfont.color));
        last_font = &tfont;
      }
      // A label is opaque: it covers what lies under it in its parent's colour.
      const RECT rect = ToRect(bounds);
      const std::wstring caption = Widen(control->Caption());
      ExtTextOutW(target, rect.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, caption.c_str(),
                  static_cast<UINT>(caption.size()), nullptr);
    }
    if (old_font != nullptr) SelectObject(target, old_font);
    if (buffer_ != nullptr) {
      SetViewportOrgEx(buffer_dc_, 0, 0, nullptr);
      BitBlt(dc, area.left, area.top, width, height, buffer_dc_, 0, 0, SRCCOPY);
    }
  }
  EndPaint(window_, &paint);
  // The repaint's cost is its processor time, which Windows counts in steps of its scheduler's
  // tick (15.6 ms by default), so a short repaint may count as a whole step: where the wall time
  // is less, it stands in.
  painted_ = std::chrono::steady_clock::now();
  const auto wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(painted_ - begin).count();
  paint_cost_ns_ = std::min<std::int64_t>(ThreadCpuNs() - begin_ns, wall_ns);
}

void FormWnd::ReportBounds() {
  // A minimised form keeps the size it had before.
  if (IsIconic(window_) || !IsWindowVisible(window_)) return;
  RECT outer{};
  GetWindowRect(window_, &outer);
  form_.WindowBoundsChanged(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
}

void FormWnd::FollowDensity(int dpi, const RECT& suggested) {
  // On a monitor of another density the form's fonts, controls and client area follow it, and the
  // window takes the place the system suggests.
  const int old_dpi = dpi_;
  dpi_ = dpi;
  if (old_dpi > 0 && dpi != old_dpi) {
    form_.ChangeFont([&](TFont& font) { font.height = MulDiv(font.height, dpi, old_dpi); });
    for (TControl* control : form_.Controls()) {
      if (!control->ParentFont()) {
        control->ChangeFont([&](TFont& font) { font.height = MulDiv(font.height, dpi, old_dpi); });
      }
      control->SetBounds(MulDiv(control->Left(), dpi, old_dpi), MulDiv(control->Top(), dpi, old_dpi),
                         MulDiv(control->Width(), dpi, old_dpi), MulDiv(control->Height(), dpi, old_dpi));
    }
  }
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateAll();
}

LRESULT CALLBACK FormWnd::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<FormWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->OnMessage(message, wparam, lparam);
}

LRESULT FormWnd::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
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
        KillTimer(window_, kFlushTimer);
        flush_pending_ = false;
        Flush();
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      ReportBounds();
      break;  // DefWindowProc sends WM_SIZE and WM_MOVE
    case WM_MOUSEACTIVATE:
      // While an error box is open, a click in the form or on its check box goes nowhere, and the
      // box keeps the focus. Its frame still closes it (Wine asks this for the window manager's
      // close request too, as a click on the close box).
      if (boxes_.Open()) return LOWORD(lparam) == HTCLIENT ? MA_NOACTIVATEANDEAT : MA_NOACTIVATE;
      break;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && lparam != 0) {
        if (auto* check_box = CheckBoxWnd::From(reinterpret_cast<HWND>(lparam))) check_box->Clicked(boxes_.Open());
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, Resolve(form_.Color()));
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
    case WM_DPICHANGED:
      FollowDensity(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace win32_backend
