#include "NativeFormWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QVarLengthArray>
#include <QWindow>
#include <algorithm>
#include <span>

#include "PainterSurface.h"
#include "ToQString.h"
#include "platform/controls/Form.h"

namespace qt_backend {
namespace {

// A region of at most this many rectangles (one that Qt made, say for an exposure) is painted by
// its rectangles; a larger one by its bounding box.
constexpr int kMaxCullRects = 32;

TRect ToTRect(const QRect& rect) { return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }
QRect ToQRect(const TRect& rect) { return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)); }

}  // namespace

NativeFormWindow::NativeFormWindow(TForm& form, FontCache& fonts, const FrameExtents& frame, AccessibilitySwitch& accessibility)
    : form_(form),
      fonts_(fonts),
      frame_(frame),
      frame_watcher_(*this, [this] { QTimer::singleShot(0, this, [this] { ReportBounds(); }); }),
      announcer_(*this, form_, accessibility) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  flush_timer_.setSingleShot(true);
  flush_timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&flush_timer_, &QTimer::timeout, [this] { form_.FlushRepaint(); });
  for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
  if (qGuiApp == nullptr) return;
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    WatchScreen(screen);
    FitToScreens();
  });
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { FitToScreens(); });
}

void NativeFormWindow::SetCaption(std::string_view caption) {
  setWindowTitle(ToQString(caption));
}

void NativeFormWindow::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  asked_ = QSize(width, height);
  move(left, top);
  Fit();
}

void NativeFormWindow::Fit() {
  // resize() sets the client area, which is the outer size less the frame. At any density the window
  // is no larger than the screen's work area, what panels leave; a screen without a size (every
  // output off) bounds nothing, and the window is fitted again once a screen has one.
  QSize outer = asked_;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize area = screen != nullptr ? screen->availableGeometry().size() : QSize();
  if (!area.isEmpty()) outer = outer.boundedTo(area);
  const QSize client(std::max(1, outer.width() - frame_.left - frame_.right),
                     std::max(1, outer.height() - frame_.top - frame_.bottom));
  fitted_ = client;
  resize(client);
}

void NativeFormWindow::WatchScreen(QScreen* screen) {
  QObject::connect(screen, &QScreen::availableGeometryChanged, this, [this] { FitToScreens(); });
}

void NativeFormWindow::FitToScreens() {
  // Only a window still at the size it was fitted to follows the screens: one the user resized keeps
  // the user's size, unless it no longer fits.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize area = screen != nullptr ? screen->availableGeometry().size() : QSize();
  if (area.isEmpty() || asked_.isEmpty()) return;
  const QSize outer = size() + QSize(frame_.left + frame_.right, frame_.top + frame_.bottom);
  if (size() == fitted_ || outer.width() > area.width() || outer.height() > area.height()) Fit();
}

TSize NativeFormWindow::FrameSize() const { return {frame_.left + frame_.right, frame_.top + frame_.bottom}; }

void NativeFormWindow::Show() { show(); }

void NativeFormWindow::Hide() { hide(); }

void NativeFormWindow::Repaint(const TRect* rect) {
  if (rect == nullptr) {
    update();
  } else {
    update(ToQRect(*rect));
  }
}

void NativeFormWindow::FlushAfter(std::chrono::milliseconds delay) {
  flush_timer_.start(static_cast<int>(std::clamp<std::int64_t>(delay.count(), 0, INT32_MAX)));
}

void NativeFormWindow::Flush() {
  flush_timer_.stop();
  form_.FlushRepaint();
}

bool NativeFormWindow::event(QEvent* event) {
  if (event->type() != QEvent::UpdateRequest) return QWidget::event(event);
  // The whole repaint, the trip to the screen included, is what the next one is paced by.
  form_.BeginRepaint();
  const bool handled = QWidget::event(event);
  form_.EndRepaint();
  return handled;
}

void NativeFormWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRegion& region = event->region();
  captions_.BeginPaint();
  PainterSurface surface(painter, fonts_, captions_, palette());
  // A region of a few small rectangles culls by each of them, not by their bounding box.
  QVarLengthArray<TRect, kMaxCullRects> parts;
  if (region.rectCount() > 1 && region.rectCount() <= kMaxCullRects) {
    for (const QRect& rect : region) parts.push_back(ToTRect(rect));
  }
  form_.PaintWindow(surface, ToTRect(region.boundingRect()), std::span<const TRect>(parts.data(), parts.size()));
}

void NativeFormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: the main form ends the program, another hides its window.
  event->ignore();
  form_.CloseRequested();
}

void NativeFormWindow::moveEvent(QMoveEvent* /*event*/) { ReportBounds(); }

void NativeFormWindow::resizeEvent(QResizeEvent* /*event*/) { ReportBounds(); }

void NativeFormWindow::ReportBounds() {
  // A minimised form keeps the size it had before.
  if (isMinimized() || !isVisible()) return;
  const QRect client = geometry();
  if (!frame_watcher_.Watching() && windowHandle() != nullptr) {
    // Off X11 (Wayland alone), where Qt draws the frame itself (client-side decorations), its
    // margins are known once the window exists: the first time, the client area makes room for
    // them, so that the window opens at the form's outer size; later it is the frame of the size
    // the user gave the window.
    const QMargins margins = windowHandle()->frameMargins();
    const FrameExtents frame{margins.left(), margins.right(), margins.top(), margins.bottom()};
    if (frame.left != frame_.left || frame.right != frame_.right || frame.top != frame_.top ||
        frame.bottom != frame_.bottom) {
      frame_ = frame;
      if (!margins_fitted_) {
        margins_fitted_ = true;
        SetBounds(form_.Left(), form_.Top(), form_.Width(), form_.Height());
        return;
      }
    }
  }
  const std::optional<FrameExtents> framed = frame_watcher_.Current();
  if (framed && !frame_.known) {
    // The window manager did not announce its frame before the window was shown: now that the
    // frame is there, fit the window into the form's outer bounds once.
    frame_ = *framed;
    SetBounds(form_.Left(), form_.Top(), form_.Width(), form_.Height());
    return;
  }
  // Framed, the window has the frame the window manager gives it now (none in full screen). Not
  // framed yet, its corner is where the frame will be, and the frame will be the one announced.
  // A frame that Qt draws is there as soon as it is known.
  const FrameExtents frame = framed.value_or(frame_);
  const QPoint corner =
      framed || margins_fitted_ ? client.topLeft() - QPoint(frame.left, frame.top) : client.topLeft();
  const QSize size = client.size() + QSize(frame.left + frame.right, frame.top + frame.bottom);
  form_.WindowBoundsChanged(corner.x(), corner.y(), size.width(), size.height());
}

}  // namespace qt_backend
