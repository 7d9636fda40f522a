#pragma once

#include <memory>
#include <string_view>

#include "Graphics.h"

class TApplication;
class TCheckBox;
class TForm;

// What the class layer needs from a windowing system. The layer itself holds all state; a backend
// only shows it and reports what the user did.

// The real window of a form.
class FormWindow {
 public:
  virtual ~FormWindow() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  // The outer frame, title bar included, in screen coordinates.
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
  // How much the frame adds to the client area, across and down, as far as it is known before the
  // window is shown; zero without a frame, or while the window manager has not said.
  virtual TSize FrameSize() const = 0;
  virtual void SetColor(TColor color) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Marks a part of the client area, in client coordinates, for repainting.
  virtual void Invalidate(const TRect& rect) = 0;
  virtual void InvalidateAll() = 0;
  // Hands what the marks since the last call cover to the system, or waits until the repaint's
  // pacing lets it. The layer calls it for every form at the end of each slice of ticks.
  virtual void Flush() = 0;
};

// The real widget of a windowed control, such as a check box.
class ControlWidget {
 public:
  virtual ~ControlWidget() = default;
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetFont(const TFont& font) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetChecked(bool checked) = 0;
};

// The characters of the numbers that tick labels show: a backend may measure text of these alone
// from a table of advances, one per character, and paint it from pictures, since labels change
// their numbers on every tick and such text does not kern.
constexpr bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-'; }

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
  virtual std::unique_ptr<FormWindow> CreateFormWindow(TForm& form) = 0;
  virtual std::unique_ptr<ControlWidget> CreateCheckBox(TCheckBox& check_box, FormWindow& parent) = 0;

  // Shows an error without waiting for it to be answered; input to the forms is blocked until it is,
  // but a close request to the main form still ends the program.
  virtual void ShowErrorBox(std::string_view title, std::string_view text) = 0;
  // Shows an error and waits for it to be answered; used when no message loop runs.
  virtual void ShowFatalErrorBox(std::string_view title, std::string_view text) = 0;

  // Runs the message loop until Quit. The loop delivers due timer ticks in slices
  // (TApplication::RunTickSlice) and sleeps until the next one is due (NextTickDelay); what the
  // user does it hands to the layer's entries for it (TForm::CloseRequested, TCheckBox::Clicked),
  // which run as handlers do.
  virtual void RunLoop(TApplication& application) = 0;
  virtual void Quit() = 0;
};
