// The real form, on Qt's offscreen platform or in a real window, with `spawned` timers and their
// labels made before the loop runs.

#include <QCloseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Measure.h"
#include "Options.h"
#include "ScreenReader.h"
#include "XSession.h"
#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/objects/RunTime.h"
#include "platform/qt/NativeFormWindow.h"
#include "platform/qt/QtBackend.h"

namespace {

// Stands between the timers and the form's handlers: counts each timer's ticks by its tag and times
// the handlers while the measuring window is open.
class TickCounter {
 public:
  TickCounter(const Watcher& watcher, int spawned) : watcher_(watcher), counts_(static_cast<std::size_t>(spawned) + 2) {}

  void OnSpawned(TObject* sender) {
    const std::int64_t begin = NowNs();
    Form1->SpawnedTimerTimer(sender);
    const std::int64_t end = NowNs();
    Trace(begin, end, static_cast<TComponent*>(sender)->Tag());
    if (begin < watcher_.begin_ns || begin >= watcher_.end_ns) return;
    handler_ns += end - begin;
    const auto tag = static_cast<std::size_t>(static_cast<TComponent*>(sender)->Tag());
    if (tag < counts_.size()) ++counts_[tag];
    ++spawned_ticks;
  }

  void OnTimer1(TObject* sender) {
    const std::int64_t begin = NowNs();
    Form1->Timer1Timer(sender);
    const std::int64_t end = NowNs();
    Trace(begin, end, 1);
    // The timer just made goes through this counter too, so that its handler time is counted.
    auto* made = static_cast<TTimer*>(Form1->Components(Form1->ComponentCount() - 1));
    made->SetOnTimer(TNotifyEvent::Bind<&TickCounter::OnSpawned>(this));
    if (begin < watcher_.begin_ns || begin >= watcher_.end_ns) return;
    handler_ns += end - begin;
    ++timer1_ticks;
  }

  // Ticks of the timers with tags first .. last.
  std::vector<std::uint32_t> Counts(std::size_t first, std::size_t last) const {
    return {counts_.begin() + static_cast<std::ptrdiff_t>(first), counts_.begin() + static_cast<std::ptrdiff_t>(last) + 1};
  }

  std::int64_t handler_ns = 0;
  std::int64_t spawned_ticks = 0;
  std::int64_t timer1_ticks = 0;

  // Keeps every tick from here on, up to `capacity`, for WriteTrace.
  void StartTrace(std::size_t capacity) { trace_.reserve(capacity); }
  void WriteTrace(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "w");
    Check(file != nullptr, "the trace file can be written");
    for (const TraceEntry& tick : trace_) {
      std::fprintf(file, "%lld %lld %d\n", static_cast<long long>(tick.begin), static_cast<long long>(tick.end), tick.tag);
    }
    Check(std::fclose(file) == 0, "the trace file is written");
  }

 private:
  struct TraceEntry {
    std::int64_t begin;
    std::int64_t end;
    std::int32_t tag;
  };
  void Trace(std::int64_t begin, std::int64_t end, std::int32_t tag) {
    if (trace_.size() < trace_.capacity()) trace_.push_back({begin, end, tag});
  }

  const Watcher& watcher_;
  std::vector<std::uint32_t> counts_;
  std::vector<TraceEntry> trace_;
};

// The window is shown and has drawn digits once before memory is taken, so that loading the font
// and its glyphs is not charged to the timers.
QWidget& ShowSettled() {
  auto* widget = dynamic_cast<QWidget*>(Form1->Window());
  Check(widget != nullptr, "the form has a Qt window");
  Form1->Show();
  Form1->Label1->SetCaption("0123456789-");
  QApplication::processEvents();
  widget->repaint();
  Form1->Label1->SetCaption("Broj satova u programu: ");
  QApplication::processEvents();
  // Nor are the costs that any run pays once: the window's first frames on the display, and the
  // allocator's arena for the watcher's thread (a thread that has ended leaves its arena to the
  // next one).
  const std::int64_t settled = NowNs() + 300'000'000;
  while (NowNs() < settled) QApplication::processEvents(QEventLoop::AllEvents, 10);
  std::thread([] { delete new QCloseEvent; }).join();
  return *widget;
}

// The set-up: s calls of Timer1's handler make the spawned timers, and one call of each one's
// handler its label. Fills `timers` (made before, so that the list is not charged to them).
void SpawnTimers(std::vector<TTimer*>& timers, Figures& figures, long& rss_before) {
  const int s = static_cast<int>(timers.size());
  rss_before = PrivateResidentBytes();
  const std::int64_t setup_begin = NowNs();
  for (int i = 0; i < s; ++i) Form1->Timer1Timer(nullptr);
  for (int i = 0; i < s; ++i) timers[static_cast<std::size_t>(i)] = static_cast<TTimer*>(Form1->Components(3 + i));
  for (TTimer* timer : timers) Form1->SpawnedTimerTimer(timer);
  const std::int64_t setup_end = NowNs();
  const long rss_after = PrivateResidentBytes();

  Check(Form1->ComponentCount() == 3 + 2 * s, "the form owns 3 + 2s components after the set-up");
  for (int i = 0; i < s; ++i) {
    Check(timers[static_cast<std::size_t>(i)]->Tag() == i + 2 && timers[static_cast<std::size_t>(i)]->Running(),
          "spawned timers are tagged 2, 3, ... and run");
    const TComponent* label = Form1->Components(3 + s + i);
    Check(label->Name() == "MojaLabela" + IntToStr(i + 2), "each spawned timer has made its label");
    Check(static_cast<const TLabel*>(label)->Caption() == IntToStr(s + 1), "each label shows the timer count");
  }
  figures.Set("setup_s", static_cast<double>(setup_end - setup_begin) / 1e9);
  figures.Set("bytes_per_timer", static_cast<double>(rss_after - rss_before) / s);
}

// Nothing changes the labels' captions here, so each call is the scan, the name it forms and a
// caption that is already shown. Rounds alternate with the limit, so that what the other cores do
// to the shared cache falls on both alike.
void MeasureHandlerAlone(const std::vector<TTimer*>& timers, Figures& figures) {
  const int s = static_cast<int>(timers.size());
  const double comparisons = static_cast<double>(s) * (2.0 * s + 3);
  std::vector<double> ours, limit, beside;
  for (int round = 0; round < 7; ++round) {
    const std::int64_t begin = NowNs();
    int calls = 0;
    while (NowNs() - begin < 300'000'000) {
      for (TTimer* timer : timers) Form1->SpawnedTimerTimer(timer);
      ++calls;
    }
    ours.push_back(static_cast<double>(NowNs() - begin) / calls / comparisons);
    limit.push_back(ScanNsPerComparison(ScanLayout::PointerList, s, 0.3));
    beside.push_back(ScanNsPerComparison(ScanLayout::NamesBeside, s, 0.3));
  }
  Check(Form1->ComponentCount() == 3 + 2 * s, "the direct calls made no component");
  std::sort(ours.begin(), ours.end());
  std::sort(limit.begin(), limit.end());
  std::sort(beside.begin(), beside.end());
  figures.Set("handler_ns_min", ours.front());
  figures.Set("handler_ns_median", ours[ours.size() / 2]);
  figures.Set("pointer_ns_min", limit.front());
  figures.Set("pointer_ns_median", limit[limit.size() / 2]);
  figures.Set("beside_ns_median", beside[beside.size() / 2]);
}

// The loop, until the watcher's close request at the end of the measuring window, and its figures;
// ends with the application object gone.
void RunLoop(TApplication* application, qt_backend::QtBackend& backend, BenchApplication& app, QWidget& widget,
             Watcher& watcher, TickCounter& counter, const std::vector<TTimer*>& timers, long rss_before,
             const RunOptions& options, Figures& figures) {
  const int s = static_cast<int>(timers.size());
  for (TTimer* timer : timers) timer->SetOnTimer(TNotifyEvent::Bind<&TickCounter::OnSpawned>(&counter));
  Form1->Timer1->SetOnTimer(TNotifyEvent::Bind<&TickCounter::OnTimer1>(&counter));
  if (!options.trace.empty()) counter.StartTrace(static_cast<std::size_t>(15.0 * s * (options.warm + options.window + 1)));
  std::unique_ptr<ScreenReader> reader;
  if (options.accessible) reader = std::make_unique<ScreenReader>(widget, watcher, backend.Accessibility());
  watcher.Start();
  if (reader) reader->Start();
  app.window_begin = watcher.begin_ns;
  app.window_end = watcher.end_ns;

  application->Run();
  LoopCounts counts;
  counts.loop_end_ns = NowNs();
  counts.components_at_end = Form1->ComponentCount();
  // Memory once the labels have shown changing numbers for the whole loop, every cache included.
  int labels_at_end = 0;
  for (int i = 0; i < Form1->ComponentCount(); ++i) labels_at_end += Form1->Components(i)->Name().view().starts_with("MojaLabela");
  Check(labels_at_end >= s && 3 + 2 * labels_at_end <= Form1->ComponentCount(), "every tick label has its timer");
  figures.Set("bytes_per_timer_run", static_cast<double>(PrivateResidentBytes() - rss_before) / labels_at_end);
  figures.Set("cache_bytes", static_cast<double>(static_cast<const qt_backend::NativeFormWindow&>(widget).Captions().bytes()));
  Check(Form1->ComponentCount() >= 3 + 2 * s, "no component was lost while the loop ran");
  counts.per_timer = counter.Counts(2, static_cast<std::size_t>(s) + 1);
  counts.spawned_ticks = counter.spawned_ticks;
  counts.timer1_ticks = counter.timer1_ticks;
  counts.handler_ns = counter.handler_ns;
  if (reader) reader->SetFigures(figures, 1 + s);
  reader.reset();
  delete application;
  counts.destroyed_ns = NowNs();
  Check(Application == nullptr, "the application object is gone");
  watcher.Join();
  if (!options.trace.empty()) counter.WriteTrace(options.trace);
  SetLoopFigures(figures, counts, app, watcher);
}

}  // namespace

int RunOurs(int argc, char** argv, const RunOptions& options) {
  const int s = options.spawned;
  BenchApplication app(argc, argv);
  qt_backend::ConfigureQt(app);
  if (options.x11) XSession::WaitForWindowManager();
  qt_backend::QtBackend backend;
  SteadyClock clock;
  RandSeed() = 0;
  auto* application = new TApplication(backend, clock, "satovi", static_cast<std::size_t>(s) + 1000);
  application->CreateForm(Form1);
  QApplication::processEvents();
  Figures figures;
  figures.Set("s", s);
  QWidget& widget = ShowSettled();
  // Nor is the benchmark's own bookkeeping: the list of the timers and the counter of their ticks.
  std::vector<TTimer*> timers(static_cast<std::size_t>(s));
  Watcher watcher(widget.windowHandle(), options.warm, options.window);
  TickCounter counter(watcher, s);
  long rss_before = 0;
  SpawnTimers(timers, figures, rss_before);
  QApplication::processEvents();
  figures.Set("repaint_ms", MedianRepaintMs(widget));
  figures.Set("labels", static_cast<double>(Form1->Controls().size()) - 1);
  if (options.handler_only) MeasureHandlerAlone(timers, figures);
  if (options.loop) {
    RunLoop(application, backend, app, widget, watcher, counter, timers, rss_before, options, figures);
  } else {
    delete application;
  }
  figures.Print("ours");
  return 0;
}
