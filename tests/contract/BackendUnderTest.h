#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/application/Application.h"
#include "platform/application/Backend.h"
#include "platform/controls/CheckBox.h"
#include "platform/timers/Clock.h"
#include "platform/controls/Form.h"

// The form's client area as painted, each pixel 0xRRGGBB; what was not painted keeps kUnpainted.
struct Picture {
  static constexpr std::uint32_t kUnpainted = 0xff00ff;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xffffff; }
  std::vector<std::uint32_t> In(const TRect& rect) const {
    std::vector<std::uint32_t> in;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) in.push_back(At(x, y));
    }
    return in;
  }
  // How many of the pixels are dark: text.
  static int Ink(const std::vector<std::uint32_t>& pixels) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) {
      return ((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) < 3 * 128;
    }));
  }
};

// One object of the accessibility tree as the backend tells a reader of it: its role in words
// that are no platform's ("window", "check box", "panel", "status bar", "text") and its name.
struct Accessible {
  std::string role;
  std::string name;
  friend bool operator==(const Accessible&, const Accessible&) = default;
  friend bool operator<(const Accessible& a, const Accessible& b) {
    return a.role != b.role ? a.role < b.role : a.name < b.name;
  }
  friend std::ostream& operator<<(std::ostream& out, const Accessible& a) {
    return out << a.role << " \"" << a.name << "\"";
  }
};

// What the contract tests (ContractTest.cpp) need of one backend: the backend and a clock it runs
// on, and ways to see and do what a user sees and does on the screen. Each backend's test program
// defines MakeBackendUnderTest. Where a backend cannot give a behaviour at all, its answer says so
// (nullopt, false) and the test is skipped there with the reason from Cannot.
class BackendUnderTest {
 public:
  virtual ~BackendUnderTest() = default;

  virtual Backend& TheBackend() = 0;
  // The clock the timers run on here: a manual one where the loop is the test's, a steady one
  // where the system's loop runs.
  virtual Clock& TheClock() = 0;
  // After the application and its forms are gone: every window of theirs is gone too.
  virtual void CheckNothingLeft() {}

  // The window of a form as the system has it.
  virtual TRect OuterBounds(TForm& form) = 0;  // in screen coordinates
  virtual TSize ClientSize(TForm& form) = 0;
  virtual std::string Caption(TForm& form) = 0;
  virtual bool Shown(TForm& form) = 0;

  // The form's client area painted anew in part (clipped to it) on what stands for the window's
  // buffer, first filled with Picture::kUnpainted.
  virtual Picture Paint(TForm& form, const TRect& part) = 0;
  // Has the system paint what it was asked to repaint so far, without time passing; the rectangle
  // around what it painted, or nullopt when nothing was.
  virtual std::optional<TRect> TakeRepainted(TForm& form) = 0;
  // Lets that much time pass with the system's loop running (but not painting: TakeRepainted
  // paints), as it does between ticks.
  virtual void LetTimePass(TForm& form, int ms) = 0;

  // A windowed control's widget: where it lies in the form and its caption; a check box's, whether
  // it shows a tick.
  virtual TRect WidgetBounds(TWindowedControl& control) = 0;
  virtual std::string WidgetCaption(TWindowedControl& control) = 0;
  virtual bool WidgetChecked(TCheckBox& check_box) = 0;
  // A click of the mouse on it.
  virtual void Click(TWindowedControl& control) = 0;

  // Runs the application's loop until done() holds, then closes its main form as a user does;
  // false if the loop did not end soon after.
  virtual bool RunUntil(TApplication& application, const std::function<bool()>& done) = 0;
  // The user closes a form (its close box).
  virtual void UserCloses(TForm& form) = 0;

  // Shows an error box as the application shows an error, reads its title and text as the user
  // sees them and answers it. Nullopt where the backend has no boxes on a screen.
  struct Box {
    std::string title;
    std::string text;
  };
  virtual std::optional<Box> ShowAndAnswerBox(TApplication& application, const std::exception& error) = 0;

  // Shows the error so many times, the boxes left open as they come, reads every box then open
  // (its title and text) and answers them all. Nullopt where the backend has no boxes on a screen.
  virtual std::optional<std::vector<Box>> StormOfBoxes(TApplication& application, const std::exception& error,
                                                       int errors) = 0;

  // The form's window moved to a screen of another density; false where it cannot be.
  virtual bool MoveToDensity(TForm& form, int from_ppi, int to_ppi) = 0;

  // The form as a reader finds it: the form first, then each of its children, as the platform's
  // accessibility interface reports them. Nullopt where there is none.
  virtual std::optional<std::vector<Accessible>> AccessibleTree(TForm& form) = 0;
  // What a reader finds of the system's own check box with that caption, made apart from any
  // form: a windowed control is told as its widget tells itself (under Wine, the system's check
  // box tells no role of its own).
  virtual Accessible SystemCheckBox(const std::string& caption) = 0;

  // Why a behaviour that a backend cannot give is not tested there.
  virtual std::string Cannot(const std::string& what) = 0;
};

std::unique_ptr<BackendUnderTest> MakeBackendUnderTest();
