#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "CaptionImages.h"
#include "AccessibilitySwitch.h"
#include "FormAnnouncer.h"
#include "FrameWatcher.h"
#include "FontCache.h"
#include "platform/Backend.h"

class TForm;

namespace qt_backend {

// The window of a form. It paints the form's windowless controls itself, in the order in which they
// were given the form as parent. It is the one place that decides when a repaint goes to Qt: it
// collects the parts that need repainting and paces the repaints (the rule is in FormWidget.cpp,
// beside its constants).
class FormWidget final : public QWidget, public FormWindow {
 public:
  FormWidget(TForm& form, FontCache& fonts, const FrameExtents& frame, AccessibilitySwitch& accessibility);

  // FormWindow
  void SetCaption(std::string_view caption) override;
  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  TSize FrameSize() const override;
  void SetColor(TColor color) override;
  void Show() override;
  void Invalidate(const TRect& rect) override;
  void InvalidateAll() override;

  // Hands the collected dirty parts to Qt, or waits until the pacing allows it. The tick pump
  // calls it at the end of each slice.
  void Flush();

  static QColor Resolve(TColor color, const QPalette& palette);
  const CaptionImages& Captions() const { return captions_; }

  const TForm& Form() const { return form_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ReportBounds();
  void ScheduleFlush();
  void Fit();
  void WatchScreen(QScreen* screen);
  void FitToScreens();

  TForm& form_;
  FontCache& fonts_;
  FrameExtents frame_;  // the frame announced before the window was shown, or off X11 the one Qt draws
  QSize asked_;   // the outer size the form asked for
  QSize fitted_;  // the client size it was given for it, within the screen's work area
  bool margins_fitted_ = false;  // off X11: the window fitted once to the frame Qt draws
  FrameWatcher frame_watcher_;
  QRect dirty_;  // what the changes since the last Flush cover, as one rectangle
  bool dirty_all_ = false;
  QTimer flush_timer_;
  QElapsedTimer since_paint_;  // since the end of the last repaint
  qint64 last_paint_ns_ = 0;   // the processor time that repaint took
  CaptionImages captions_;
  FormAnnouncer announcer_;
};

}  // namespace qt_backend
