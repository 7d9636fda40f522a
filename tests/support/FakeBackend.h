#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/application/Application.h"
#include "platform/application/Backend.h"
#include "support/ManualClock.h"

// A backend without a display: windows record what they were asked to show and repaint, text is
// measured as 7 pixels a character and 13 high, boxes are kept in a list, and the times repaints are
// paced by move only when a test moves them.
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
    // What the form handed over to repaint, in order: a part, or nullopt for all of it.
    std::vector<std::optional<TRect>> repaints;
    // The delay of the flush the form asked for last, while it is pending.
    std::optional<std::chrono::milliseconds> flush_after;
    int pixels_per_inch = 0;  // the screen's
    int flushes = 0;

    void SetCaption(std::string_view text) override { caption = text; }
    void SetBounds(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override { bounds = Bounds(l, t, w, h); }
    TSize FrameSize() const override { return frame; }
    int PixelsPerInch() override { return pixels_per_inch; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Repaint(const TRect* rect) override { repaints.push_back(rect ? std::optional<TRect>(*rect) : std::nullopt); }
    void FlushAfter(std::chrono::milliseconds delay) override { flush_after = delay; }
    void Flush() override { ++flushes; }
  };
  // A surface that writes down what is painted on it, one line a call: "fill 0,0-10,13 BtnFace",
  // "text 10,20 \"12\" -11 in 10,20-24,33 on BtnFace" (the selected font's height; "on" and the rest
  // only where the text is opaque). Selecting a font is a line of its own, "font -11".
  struct Surface : PaintSurface {
    std::vector<std::string> calls;
    int font_height = 0;

    static std::string Describe(const TRect& r) {
      return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
             std::to_string(r.bottom);
    }
    static std::string Describe(TColor color) {
      switch (color.system) {
        case TColor::System::BtnFace: return "BtnFace";
        case TColor::System::WindowText: return "WindowText";
        case TColor::System::Window: return "Window";
        case TColor::System::None: break;
      }
      return "#" + std::to_string(color.rgb);
    }
    void FillRect(const TRect& rect, TColor color) override { calls.push_back("fill " + Describe(rect) + " " + Describe(color)); }
    void SelectFont(const TFont& font) override {
      font_height = font.height;
      calls.push_back("font " + std::to_string(font.height));
    }
    void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const TRect& opaque, TColor background) override {
      std::string call = "text " + std::to_string(x) + "," + std::to_string(y) + " \"" + std::string(text) + "\"";
      if (!opaque.Empty()) call += " in " + Describe(opaque) + " on " + Describe(background);
      calls.push_back(call);
    }
    TSize TextExtent(const TFont&, std::string_view text) override { return {static_cast<std::int32_t>(text.size()) * 7, 13}; }
  };
  // The widget of a windowed control of any kind; a check box's shows its tick.
  struct Widget : CheckBoxWidget {
    TWindowedControl* control = nullptr;
    std::string kind;
    FormWindow* parent = nullptr;
    TRect bounds;
    std::string caption;
    bool visible = false;
    bool checked = false;
    void SetBounds(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override { bounds = Bounds(l, t, w, h); }
    void SetCaption(std::string_view text) override { caption = text; }
    void SetFont(const TFont&) override {}
    void SetVisible(bool v) override { visible = v; }
    void SetChecked(bool c) override { checked = c; }
    // As a backend reports a click: the widget changes itself as its kind does, then tells the layer.
    void Click();
  };
  struct Metrics : TextMetrics {
    int char_width = 7;
    int line_height = 13;
    int pixels_per_inch = 96;
    bool font_found = true;
    // The line height of a font of that height, where it is not line_height.
    std::map<int, int> line_height_of_font;
    TSize TextExtent(const TFont& font, std::string_view text) override {
      const auto found = line_height_of_font.find(font.height);
      return {static_cast<std::int32_t>(text.size()) * char_width,
              found != line_height_of_font.end() ? found->second : line_height};
    }
    int ScreenPixelsPerInch() override { return pixels_per_inch; }
    bool FontFound(const TFont&) override { return font_found; }
  };

  TextMetrics& Metrics() override { return metrics; }
  std::chrono::nanoseconds ThreadTime() override { return thread_time; }
  std::chrono::nanoseconds SteadyTime() override { return steady_time; }
  std::unique_ptr<FormWindow> CreateFormWindow(TForm&) override;
  std::unique_ptr<ControlWidget> CreateWidget(std::string_view kind, TWindowedControl& control, FormWindow& parent) override;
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
  std::chrono::nanoseconds thread_time{0};
  std::chrono::nanoseconds steady_time{0};
  TSize frame;  // the frame of the windows made from now on
  int window_pixels_per_inch = 0;  // the density of the screen they open on; 0: the system's
  std::vector<Box> boxes;
  int boxes_to_refuse = 0;  // the next so many boxes cannot be shown
  std::vector<Box> fatal_boxes;
  bool refuse_fatal_box = false;  // the last-resort box cannot be shown
  Window* last_window = nullptr;
  Widget* last_widget = nullptr;
  // The kinds of widget the fake makes beside those of the registered classes (ComponentClass); any
  // other is an error, as it is on a real backend.
  std::vector<std::string> widget_kinds;
  int loops_run = 0;
  int quits = 0;
};

// An application on the fake backend with a manual clock. Run(ms) delivers every tick due in the
// next ms milliseconds in order, moving the clock from one due time to the next.
class FakeApp {
 public:
  explicit FakeApp(std::size_t timer_capacity = TimerService::kDefaultCapacity,
                   std::string_view executable = "/usr/bin/satovi")
      : application_made(std::make_unique<TApplication>(backend, clock, executable, timer_capacity)),
        application(*application_made) {}

  void Run(std::int64_t ms);
  // Delivers the ticks due at the earliest due time; false when no timer runs.
  bool Step();

  FakeBackend backend;
  ManualClock clock;
  const std::unique_ptr<TApplication> application_made;  // components are made with new
  TApplication& application;
};
