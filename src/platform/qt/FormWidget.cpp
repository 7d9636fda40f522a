#include "FormWidget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <ctime>

#include "ToQString.h"
#include "platform/Form.h"
#include "platform/RepaintPacing.h"

namespace qt_backend {
namespace {

// Invalidate only collects the dirty parts; Flush hands them to Qt as the one rectangle around
// them, at the end of every tick slice (the tick pump calls it) or from a 0 ms timer for changes
// made outside a slice, when the layer's RepaintPacing lets the repaint go. BENCHMARKS.md ("Why the
// repaint is paced") says what the other ways cost.
// A region of at most this many rectangles (one that Qt made, say for an exposure) is painted by
// its rectangles; a larger one by its bounding box.
constexpr int kMaxCullRects = 32;

// The processor time of this thread. A repaint's cost is the work it does: on a loaded machine the
// thread may wait far longer for a processor mid-repaint, and holding the next repaint back for that
// would stall the window for seconds without giving the timers any of the time back.
qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

QRect ToQRect(const TRect& rect) {
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

}  // namespace

FormWidget::FormWidget(TForm& form, FontCache& fonts, const FrameExtents& frame, AccessibilitySwitch& accessibility)
    : form_(form),
      fonts_(fonts),
      frame_(frame),
      frame_watcher_(*this, [this] { QTimer::singleShot(0, this, [this] { ReportBounds(); }); }),
      announcer_(*this, form_, accessibility) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  flush_timer_.setSingleShot(true);
  flush_timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&flush_timer_, &QTimer::timeout, [this] { Flush(); });
  for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
  if (qGuiApp == nullptr) return;
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    WatchScreen(screen);
    FitToScreens();
  });
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { FitToScreens(); });
}

void FormWidget::SetCaption(std::string_view caption) {
  setWindowTitle(ToQString(caption));
}

void FormWidget::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  asked_ = QSize(width, height);
  move(left, top);
  Fit();
}

void FormWidget::Fit() {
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

void FormWidget::WatchScreen(QScreen* screen) {
  QObject::connect(screen, &QScreen::availableGeometryChanged, this, [this] { FitToScreens(); });
}

void FormWidget::FitToScreens() {
  // Only a window still at the size it was fitted to follows the screens: one the user resized keeps
  // the user's size, unless it no longer fits.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize area = screen != nullptr ? screen->availableGeometry().size() : QSize();
  if (area.isEmpty() || asked_.isEmpty()) return;
  const QSize outer = size() + QSize(frame_.left + frame_.right, frame_.top + frame_.bottom);
  if (size() == fitted_ || outer.width() > area.width() || outer.height() > area.height()) Fit();
}

TSize FormWidget::FrameSize() const { return {frame_.left + frame_.right, frame_.top + frame_.bottom}; }

void FormWidget::SetColor(TColor /*color*/) { InvalidateAll(); }

void FormWidget::Show() { show(); }

void FormWidget::Invalidate(const TRect& rect) {
  if (!dirty_all_) dirty_ |= ToQRect(rect);
  ScheduleFlush();
}

void FormWidget::InvalidateAll() {
  dirty_all_ = true;
  dirty_ = QRect();
  ScheduleFlush();
}

void FormWidget::ScheduleFlush() {
  if (!flush_timer_.isActive()) flush_timer_.start(0);
}

void FormWidget::Flush() {
  if (!dirty_all_ && dirty_.isEmpty()) return;
  const qint64 gap_ns = RepaintPacing::Gap(std::chrono::nanoseconds(last_paint_ns_)).count();
  if (since_paint_.isValid() && since_paint_.nsecsElapsed() < gap_ns) {
    flush_timer_.start(static_cast<int>((gap_ns - since_paint_.nsecsElapsed()) / 1'000'000 + 1));
    return;
  }
  flush_timer_.stop();
  if (dirty_all_) {
    update();
  } else {
    update(dirty_);
  }
  dirty_ = QRect();
  dirty_all_ = false;
}

bool FormWidget::event(QEvent* event) {
  if (event->type() != QEvent::UpdateRequest) return QWidget::event(event);
  const qint64 begin_ns = ThreadCpuNs();
  const bool handled = QWidget::event(event);
  last_paint_ns_ = ThreadCpuNs() - begin_ns;
  since_paint_.start();
  return handled;
}

QColor FormWidget::Resolve(TColor color, const QPalette& palette) {
  switch (color.system) {
    case TColor::System::BtnFace:
      return palette.color(QPalette::Window);
    case TColor::System::WindowText:
      return palette.color(QPalette::WindowText);
    case TColor::System::Window:
      return palette.color(QPalette::Base);
    case TColor::System::None:
      break;
  }
  return QColor::fromRgb(color.rgb);
}

void FormWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRegion& region = event->region();
  const QRect area = region.boundingRect();
  const QColor background = Resolve(form_.Color(), palette());
  painter.fillRect(area, background);
  captions_.BeginPaint();
  const TRect clip{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  // A region of a few small rectangles culls by each of them, not by their bounding box.
  const bool by_rects = region.rectCount() > 1 && region.rectCount() <= kMaxCullRects;
  const TFont* last_font = nullptr;
  QColor pen;
  for (const TControl* control : form_.Controls()) {
    if (control->Windowed() || !control->Visible()) continue;
    const TRect bounds = control->BoundsRect();
    if (!bounds.Intersects(clip)) continue;
    const QRect rect = ToQRect(bounds);
    if (by_rects && !region.intersects(rect)) continue;
    const TFont& tfont = control->Font();
    const FontCache::Entry& font = fonts_.Get(tfont);
    if (&tfont != last_font) {
      pen = Resolve(tfont.color, palette());
      last_font = &tfont;
    }
    const std::string_view caption = control->Caption();
    // A label is opaque: it covers what lies under it in its parent's colour.
    if (const QImage* image = captions_.Find(font, pen, background, rect.size(), caption)) {
      painter.drawImage(rect.topLeft(), *image);
      continue;
    }
    painter.fillRect(rect, background);
    painter.setFont(font.qfont);
    painter.setPen(pen);
    painter.drawText(QPoint(rect.left(), rect.top() + font.metrics.ascent()), ToQString(caption));
  }
}

void FormWidget::closeEvent(QCloseEvent* event) {
  event->accept();
  form_.Close();
}

void FormWidget::moveEvent(QMoveEvent* /*event*/) { ReportBounds(); }

void FormWidget::resizeEvent(QResizeEvent* /*event*/) { ReportBounds(); }

void FormWidget::ReportBounds() {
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
