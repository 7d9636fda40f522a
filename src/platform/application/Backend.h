#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/controls/Graphics.h"

class TApplication;
class TForm;
class TWindowedControl;

// What the class layer needs from a windowing system. The layer itself holds all state; a backend
// only shows it and reports what the user did.

// What a form's windowless controls are painted on during one repaint of its window: the window's
// buffer, in client coordinates. The form paints through a Canvas (Canvas.h), which selects a font
// only when it changes.
class PaintSurface {
 public:
  virtual ~PaintSurface() = default;
  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // Makes font, in its colour, the one that DrawText draws with.
  virtual void SelectFont(const TFont& font) = 0;
  // Draws one line of text in the selected font with the top-left corner of its line at x, y. Where
  // opaque is not empty, that rectangle is filled with background first and the text is clipped to
  // it.
  virtual void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const TRect& opaque, TColor background) = 0;
  // The size of one line of text in font, as TextMetrics::TextExtent measures it.
  virtual TSize TextExtent(const TFont& font, std::string_view text) = 0;
};

// The real window of a form. The form decides what is painted and when (TForm::FlushRepaint); the
// window hands that to its system and, when the system asks, has the form paint on its buffer
// (TForm::PaintWindow) and shows the buffer.
class FormWindow {
 public:
  virtual ~FormWindow() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  // The outer frame, title bar included, in screen coordinates.
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
  // How much the frame adds to the client area, across and down, as far as it is known before the
  // window is shown; zero without a frame, or while the window manager has not said.
  virtual TSize FrameSize() const = 0;
  // The density of the screen the window opens on, in pixels per inch, once the form has its stored
  // place; 0 where a window has no density of its own, and the screen's (TextMetrics) holds.
  virtual int PixelsPerInch() { return 0; }
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Asks the system to repaint a part of the client area, in client coordinates, or all of it for
  // null; the system then calls back, bracketing its repaint by TForm::BeginRepaint and EndRepaint.
  virtual void Repaint(const TRect* rect) = 0;
  // Calls the form's FlushRepaint once after delay, or once the loop is idle for zero; a later call
  // replaces an earlier one.
  virtual void FlushAfter(std::chrono::milliseconds delay) = 0;
  // Runs the form's FlushRepaint now, in place of one pending. The layer calls it for every form at
  // the end of each slice of ticks.
  virtual void Flush() = 0;
};

// The real widget of a windowed control (TWindowedControl), such as a check box: what every such
// widget shows. A kind of widget with a state of its own adds it in an interface derived from this
// one, virtually, so that a backend's widget can take these four from a base of its own.
class ControlWidget {
 public:
  virtual ~ControlWidget() = default;
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetFont(const TFont& font) = 0;
  virtual void SetVisible(bool visible) = 0;
};

// The real widget of a check box: a windowed control with a checked state.
class CheckBoxWidget : public virtual ControlWidget {
 public:
  virtual void SetChecked(bool checked) = 0;
};

// The characters of the numbers that tick labels show: a backend may measure text of these alone
// from a table of advances, one per character, and paint it from pictures, since labels change
// their numbers on every tick and such text does not kern.
constexpr bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// What a backend keeps of a font for measuring its text: the height of a line, taken once, and the
// advances of the number characters, each measured once when first needed. Other text may kern, so
// it is measured whole.
class FontMeasures {
 public:
  explicit FontMeasures(std::int32_t line_height) : line_height_(line_height) { advances_.fill(-1); }

  std::int32_t LineHeight() const { return line_height_; }
  // The size of text: advance(c) measures one number character, whole(text) any other text.
  template <class Advance, class Whole>
  TSize Extent(std::string_view text, Advance&& advance, Whole&& whole) const {
    std::int32_t width = 0;
    for (char c : text) {
      if (!IsNumberCharacter(c)) return {whole(text), line_height_};
      std::int32_t& known = advances_[c == '-' ? 10 : c - '0'];
      if (known < 0) known = advance(c);
      width += known;
    }
    return {width, line_height_};
  }

 private:
  std::int32_t line_height_;
  mutable std::array<std::int32_t, 11> advances_;  // '0' to '9', then '-'; -1 until measured
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The size of one line of text; the height is the font's line height even for empty text.
  virtual TSize TextExtent(const TFont& font, std::string_view text) = 0;
  virtual int ScreenPixelsPerInch() = 0;
  // False when no installed font draws that font's text: every character shows as a box, and its
  // measures are those of the boxes.
  virtual bool FontFound(const TFont&) { return true; }
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual TextMetrics& Metrics() = 0;
  // The processor time that the calling thread has used: a repaint's cost (RepaintPacing.h).
  virtual std::chrono::nanoseconds ThreadTime() = 0;
  // The time that repaints are paced in, whatever clock the timers run on.
  virtual std::chrono::nanoseconds SteadyTime() { return std::chrono::steady_clock::now().time_since_epoch(); }
  virtual std::unique_ptr<FormWindow> CreateFormWindow(TForm& form) = 0;
  // Makes the widget of a windowed control in its parent's window: of the kind that the control
  // names (TWindowedControl::WidgetKind, the name of its class), with the interface that kind has
  // (TCheckBox: a CheckBoxWidget). A kind the backend has no widget for is an EComponentError.
  virtual std::unique_ptr<ControlWidget> CreateWidget(std::string_view kind, TWindowedControl& control,
                                                      FormWindow& parent) = 0;

  // Shows an error without waiting for it to be answered; input to the forms is blocked until it is,
  // but a close request to the main form still ends the program.
  virtual void ShowErrorBox(std::string_view title, std::string_view text) = 0;
  // Shows an error and waits for it to be answered; used when no message loop runs.
  virtual void ShowFatalErrorBox(std::string_view title, std::string_view text) = 0;

  // Runs the message loop until Quit. The loop delivers due timer ticks in slices
  // (TApplication::RunTickSlice) and sleeps until the next one is due (NextTickDelay); what the
  // user does it hands to the layer's entries for it (TForm::CloseRequested, and a windowed
  // control's own, such as TCheckBox::Clicked), which run as handlers do.
  virtual void RunLoop(TApplication& application) = 0;
  virtual void Quit() = 0;
};
