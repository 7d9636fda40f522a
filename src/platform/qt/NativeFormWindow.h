#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "CaptionImages.h"
#include "AccessibilitySwitch.h"
#include "FormAnnouncer.h"
#include "FrameWatcher.h"
#include "FontCache.h"
#include "platform/application/Backend.h"

class TForm;

namespace qt_backend {

// The window of a form. The form decides what is repainted and when (RepaintPacing.h) and paints
// its windowless controls on the widget through a PainterSurface; the widget hands the repaints to
// Qt and keeps the pictures of numbers from one paint to the next.
class NativeFormWindow final : public QWidget, public FormWindow {
 public:
  NativeFormWindow(TForm& form, FontCache& fonts, const FrameExtents& frame, AccessibilitySwitch& accessibility);

  // FormWindow
  void SetCaption(std::string_view caption) override;
  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  TSize FrameSize() const override;
  void Show() override;
  void Hide() override;
  void Repaint(const TRect* rect) override;
  void FlushAfter(std::chrono::milliseconds delay) override;

  void Flush() override;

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
  QTimer flush_timer_;
  CaptionImages captions_;
  FormAnnouncer announcer_;
};

}  // namespace qt_backend
