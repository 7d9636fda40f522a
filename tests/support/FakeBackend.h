#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "support/ManualClock.h"

// A backend without a display: windows record what they were asked to show, text is measured as
// 7 pixels a character and 13 high, and boxes are kept in a list.
class FakeBackend : public Backend {
 public:
  // The right and bottom edges clamped to the int32 range, as TControl::BoundsRect has them.
  static TRect Bounds(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) {
    auto edge = [](std::int32_t a, std::int32_t b) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
    };
    return {l, t, edge(l, w), edge(t, h)};
  }
  struct Box {
    std::string title;
    std::string text;
  };
  struct Window : FormWindow {
    std::string caption;
    TRect bounds;  // left, top, right, bottom of the outer frame
    TSize frame;   // what the frame adds to the client area
    bool shown = false;
    std::vector<TRect> invalidated;
    int invalidated_all = 0;
    int flushes = 0;

    void SetCaption(std::string_view text) override { caption = text; }
    void SetBounds(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override { bounds = Bounds(l, t, w, h); }
    TSize FrameSize() const override { return frame; }
    void SetColor(TColor) override {}
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Invalidate(const TRect& rect) override { invalidated.push_back(rect); }
    void InvalidateAll() override { ++invalidated_all; }
    void Flush() override { ++flushes; }
  };
  struct Widget : ControlWidget {
    TRect bounds;
    std::string caption;
    bool visible = false;
    bool checked = false;
    void SetBounds(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override { bounds = Bounds(l, t, w, h); }
    void SetCaption(std::string_view text) override { caption = text; }
    void SetFont(const TFont&) override {}
    void SetVisible(bool v) override { visible = v; }
    void SetChecked(bool c) override { checked = c; }
  };
  struct Metrics : TextMetrics {
    int char_width = 7;
    int line_height = 13;
    int pixels_per_inch = 96;
    bool font_found = true;
    TSize TextExtent(const TFont&, std::string_view text) override {
      return {static_cast<std::int32_t>(text.size()) * char_width, line_height};
    }
    int ScreenPixelsPerInch() override { return pixels_per_inch; }
    bool FontFound(const TFont&) override { return font_found; }
  };

  TextMetrics& Metrics() override { return metrics; }
  std::unique_ptr<FormWindow> CreateFormWindow(TForm&) override;
  std::unique_ptr<ControlWidget> CreateCheckBox(TCheckBox&, FormWindow&) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override {
    if (boxes_to_refuse > 0) {
      --boxes_to_refuse;
      throw std::bad_alloc();  // as the real backend does while memory is short
    }
    boxes.push_back({std::string(title), std::string(text)});
  }
  void ShowFatalErrorBox(std::string_view title, std::string_view text) override {
    if (refuse_fatal_box) throw std::bad_alloc();
    fatal_boxes.push_back({std::string(title), std::string(text)});
  }
  void RunLoop(TApplication&) override { ++loops_run; }
  void Quit() override { ++quits; }

  struct Metrics metrics;
  TSize frame;  // the frame of the windows made from now on
  std::vector<Box> boxes;
  int boxes_to_refuse = 0;  // the next so many boxes cannot be shown
  std::vector<Box> fatal_boxes;
  bool refuse_fatal_box = false;  // the last-resort box cannot be shown
  Window* last_window = nullptr;
  Widget* last_widget = nullptr;
  int loops_run = 0;
  int quits = 0;
};

// An application on the fake backend with a manual clock. Run(ms) delivers every tick due in the
// next ms milliseconds in order, moving the clock from one due time to the next.
class FakeApp {
 public:
  explicit FakeApp(std::size_t timer_capacity = TimerService::kDefaultCapacity,
                   std::string_view executable = "/usr/bin/satovi")
      : application(backend, clock, executable, timer_capacity) {}

  void Run(std::int64_t ms);
  // Delivers the ticks due at the earliest due time; false when no timer runs.
  bool Step();

  FakeBackend backend;
  ManualClock clock;
  TApplication application;
};
