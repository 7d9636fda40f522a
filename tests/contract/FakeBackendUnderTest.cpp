// The contract on the fake backend: the loop, the system's repaints and the user are the test's,
// and the buffer is a raster of the fake's own, on which each character is a pattern of its code.
#include <gtest/gtest.h>

#include "BackendUnderTest.h"
#include "support/FakeBackend.h"
#include "support/ManualClock.h"

namespace {

// Answers the contract's checks from a fake backend's own records, with no platform behind it.
// Window and widget state is read straight from the fake, and the backend's time and the manual
// clock are moved by hand instead of waited on. A form paints through a surface that writes
// clipped pixels into a Picture, which starts out filled with an unpainted marker. To take
// repaints, a flush due at idle is run first, then the recorded parts are joined into one
// rectangle, painted between BeginRepaint and EndRepaint, and returned.
class RasterSurface final : public PaintSurface {
 public:
  RasterSurface(Picture& picture, const TRect& clip) : picture_(picture), clip_(clip) {}

  void FillRect(const TRect& rect, TColor color) override { Fill(rect, Rgb(color), clip_); }
  void SelectFont(const TFont&) override {}
  // The background is filled before the glyphs so that they land on top of it, and the glyphs are
  // cut to the opaque rectangle as well as to the clip. With an empty opaque rectangle nothing is
  // filled and the clip alone applies.
  void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const TRect& opaque, TColor background) override {
    TRect clip = clip_;
    if (!opaque.Empty()) {
      clip = Meet(clip, opaque);
      Fill(opaque, Rgb(background), clip_);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int code = static_cast<unsigned char>(text[i]);
      for (int dy = 2; dy < 11; ++dy) {
        for (int dx = 1; dx < 6; ++dx) {
          // The dy term is a multiple of 3, so the pattern is made of whole columns. For 'A', 65 *
          // 31 = 2015 leaves 2, so the columns set are dx 1 and 4.
          if ((code * 31 + dx * 7 + dy * 3) % 3 != 0) continue;
          // Worked out in 64 bits, so a large x plus a long text cannot overflow before the clip
          // test.
          const std::int64_t px = std::int64_t{x} + 7 * static_cast<std::int64_t>(i) + dx;
          const std::int64_t py = std::int64_t{y} + dy;
          if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom) Set(px, py, 0x000000);
        }
      }
    }
  }
  // Seven pixels a byte, the same advance DrawText uses, so measured and drawn widths agree: "abc"
  // is 21 wide.
  TSize TextExtent(const TFont&, std::string_view text) override { return {static_cast<std::int32_t>(text.size()) * 7, 13}; }

 private:
  static std::uint32_t Rgb(TColor color) {
    switch (color.system) {
      case TColor::System::BtnFace: return 0xf0f0f0;
      case TColor::System::WindowText: return 0x000000;
      case TColor::System::Window: return 0xffffff;
      case TColor::System::None: break;
    }
    return color.rgb;
  }
  // Rectangles that do not overlap give a right edge left of the left one: 0..10 and 20..30 meet
  // as 20..10. The loops in Fill and the clip test in DrawText then let no pixel through.
  static TRect Meet(const TRect& a, const TRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  }
  void Set(std::int64_t x, std::int64_t y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
    picture_.pixels[static_cast<std::size_t>(y) * picture_.width + static_cast<std::size_t>(x)] = rgb;
  }
  // Cut to the picture before the loops start, so a huge rectangle costs no more than the
  // picture's own pixels.
  void Fill(const TRect& rect, std::uint32_t rgb, const TRect& clip) {
    const TRect in = Meet(Meet(rect, clip), TRect{0, 0, picture_.width, picture_.height});
    for (int y = in.top; y < in.bottom; ++y) {
      for (int x = in.left; x < in.right; ++x) Set(x, y, rgb);
    }
  }

  Picture& picture_;
  TRect clip_;
};

class FakeBackendUnderTest final : public BackendUnderTest {
 public:
  FakeBackendUnderTest() {
    // The text height of the form's font at 1.5 and 2 times the density, as a real font scales.
    backend_.metrics.line_height_of_font = {{-17, 20}, {-22, 26}};
  }

  Backend& TheBackend() override { return backend_; }
  Clock& TheClock() override { return clock_; }

  TRect OuterBounds(TForm& form) override { return Window(form).bounds; }
  TSize ClientSize(TForm& form) override {
    const FakeBackend::Window& window = Window(form);
    return {window.bounds.right - window.bounds.left - window.frame.cx,
            window.bounds.bottom - window.bounds.top - window.frame.cy};
  }
  std::string Caption(TForm& form) override { return Window(form).caption; }
  bool Shown(TForm& form) override { return Window(form).shown; }

  Picture Paint(TForm& form, const TRect& part) override {
    Picture picture{form.Width(), form.Height(), {}};
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, Picture::kUnpainted);
    RasterSurface surface(picture, part);
    form.PaintWindow(surface, part);
    return picture;
  }
  std::optional<TRect> TakeRepainted(TForm& form) override {
    FakeBackend::Window& window = Window(form);
    if (window.flush_after == std::chrono::milliseconds(0)) {  // the loop is idle
      // Reset before the flush, so a request the form makes while flushing is not wiped out. A
      // delay above zero is left for LetTimePass.
      window.flush_after.reset();
      form.FlushRepaint();
    }
    if (window.repaints.empty()) return std::nullopt;
    const TSize client = ClientSize(form);
    TRect around;
    // An entry without a value stands for the whole client area. Parts {0,0,10,10} and
    // {20,5,30,15} join as {0,0,30,15}; the first part replaces the empty rectangle, whose own
    // corners would otherwise count.
    for (const auto& part : window.repaints) {
      const TRect rect = part ? *part : TRect{0, 0, client.cx, client.cy};
      around = around.Empty() ? rect
                              : TRect{std::min(around.left, rect.left), std::min(around.top, rect.top),
                                      std::max(around.right, rect.right), std::max(around.bottom, rect.bottom)};
    }
    // Emptied before painting, so a repaint requested during the paint is kept for the next call.
    window.repaints.clear();
    form.BeginRepaint();
    Paint(form, around);
    form.EndRepaint();
    return around;
  }
  // The delay is compared with this call's ms alone: a flush due after 50 runs for 60 and not for
  // 40. It is the backend's steady time that moves here, not clock_.
  void LetTimePass(TForm& form, int ms) override {
    backend_.steady_time += std::chrono::milliseconds(ms);
    FakeBackend::Window& window = Window(form);
    if (window.flush_after && *window.flush_after <= std::chrono::milliseconds(ms)) {
      window.flush_after.reset();
      form.FlushRepaint();
    }
  }

  TRect WidgetBounds(TWindowedControl& control) override { return Widget(control).bounds; }
  std::string WidgetCaption(TWindowedControl& control) override { return Widget(control).caption; }
  bool WidgetChecked(TCheckBox& check_box) override { return Widget(check_box).checked; }
  void Click(TWindowedControl& control) override { Widget(control).Click(); }

  // Jumps the clock from one due timer to the next instead of waiting. It gives up, leaving the
  // main form open, when no timer is left or after more than 100,000 slices; a condition that
  // already holds closes the form at once.
  bool RunUntil(TApplication& application, const std::function<bool()>& done) override {
    application.Run();  // shows the main form; the fake's loop is this one
    for (int slices = 0; !done(); ++slices) {
      const auto next = application.Timers().NextDue();
      if (!next || slices > 100'000) return false;
      // An overdue timer must not set the clock back.
      if (*next > clock_.Now()) clock_.Set(*next);
      while (application.DispatchTicks(clock_.Now() + Millis(1'000'000))) {
      }
    }
    UserCloses(*application.MainForm());
    return true;
  }
  void UserCloses(TForm& form) override { form.CloseRequested(); }

  std::optional<Box> ShowAndAnswerBox(TApplication& application, const std::exception& error) override {
    const std::size_t before = backend_.boxes.size();
    application.ShowException(error);
    // Anything but exactly one new box comes back as an empty Box, so back() is read only when it
    // is the box this error made.
    if (backend_.boxes.size() != before + 1) return Box{};
    return Box{backend_.boxes.back().title, backend_.boxes.back().text};
  }

  // The fake shows every box it is asked to: the bound on open boxes is each real backend's.
  std::optional<std::vector<Box>> StormOfBoxes(TApplication&, const std::exception&, int) override {
    return std::nullopt;
  }

  // What a backend does when its window reports a move to a screen of another density.
  bool MoveToDensity(TForm& form, int from_ppi, int to_ppi) override {
    // Changed before the form is told, so what the form reads from the metrics during the change
    // already belongs to the new density.
    backend_.metrics.pixels_per_inch = to_ppi;
    form.ChangeDensity(from_ppi, to_ppi);
    return true;
  }

  std::optional<std::vector<Accessible>> AccessibleTree(TForm&) override { return std::nullopt; }
  Accessible SystemCheckBox(const std::string&) override { return {}; }

  std::string Cannot(const std::string& what) override {
    return "the fake backend has no platform " + what + "; the layer's side of it is in core_tests";
  }

 private:
  static FakeBackend::Window& Window(TForm& form) { return static_cast<FakeBackend::Window&>(*form.Window()); }
  // Works only for the widget made last, and one must have been made. A mismatch records a
  // failure, but the last widget is still returned.
  FakeBackend::Widget& Widget(TWindowedControl& control) {
    EXPECT_EQ(backend_.last_widget->control, &control) << "the fake finds the last widget it made alone";
    return *backend_.last_widget;
  }

  FakeBackend backend_;
  ManualClock clock_;
};

}  // namespace

// The Qt and Win32 files define this same function, so a test program can link only one of the
// three.
std::unique_ptr<BackendUnderTest> MakeBackendUnderTest() { return std::make_unique<FakeBackendUnderTest>(); }
