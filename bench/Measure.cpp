/*
 * Gathers clock, /proc and event readings of a run and reduces them to one printed line of
 * figures. The watcher's thread marks out a window of monotonic time while the GUI thread runs its
 * loop, and the application times the painting that begins in the same window. A run starts the
 * watcher, copies its bounds to the application, runs the loop, and joins the watcher before
 * SetLoopFigures reads its plain fields.
 */
#include "Measure.h"

#include <QWidget>

#include <QCloseEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pthread.h>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

long PrivateResidentBytes() {
  // Anonymous and shared-memory pages only: pages mapped from files (the code of the libraries,
  // font files) are shared with every process that maps them, and a code path run for the first
  // time maps whole runs of them at once.
  std::ifstream status("/proc/self/status");
  // The values are in kB and a missing line adds nothing: 1200 kB anonymous and 300 kB shared give
  // 1500 * 1024 = 1536000 bytes.
  long kilobytes = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("RssAnon:") || line.starts_with("RssShmem:")) kilobytes += std::atol(line.c_str() + line.find(':') + 1);
  }
  return kilobytes * 1024;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "benchmark check failed: %s\n", what);
  std::fflush(stderr);
  // _Exit runs no destructors, so the process ends with status 2 even while a watcher that
  // unwinding would join is still asleep.
  std::_Exit(2);
}

void Figures::Print(const char* kind) const {
  std::printf("result kind=%s", kind);
  // Seventeen significant digits let Parse read back exactly the same double.
  for (const auto& [key, value] : values_) std::printf(" %s=%.17g", key.c_str(), value);
  std::printf("\n");
  std::fflush(stdout);
}

std::map<std::string, double> Figures::Parse(const std::string& line) {
  std::map<std::string, double> values;
  std::istringstream in(line);
  std::string field;
  while (in >> field) {
    const auto eq = field.find('=');
    // Skips words without '=' and the kind, whose value is no number: "result kind=naive s=1000"
    // parses to s = 1000 alone.
    if (eq == std::string::npos || field.compare(0, eq, "kind") == 0) continue;
    values[field.substr(0, eq)] = std::strtod(field.c_str() + eq + 1, nullptr);
  }
  return values;
}

BenchApplication::BenchApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool BenchApplication::notify(QObject* receiver, QEvent* event) {
  const bool painting = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint;
  // A paint event delivered inside an update request already lies within the outer timing. A 5 ms
  // request holding a 3 ms paint must count as 5 ms and one paint, not 8 ms and two.
  if (!painting || depth_ > 0) return QApplication::notify(receiver, event);
  ++depth_;
  const std::int64_t begin = NowNs();
  const bool result = QApplication::notify(receiver, event);
  const std::int64_t end = NowNs();
  --depth_;
  // The beginning alone decides, so painting that runs past the window's end counts in full. Until
  // the bounds are set, both are INT64_MAX and nothing counts.
  if (begin >= window_begin && begin < window_end) {
    paint_ns += end - begin;
    ++paints;
  }
  return result;
}

namespace {

std::int64_t CpuNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

long VoluntarySwitches(int tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // Matching at position 0 keeps "nonvoluntary_ctxt_switches:" out; 24 is the length of the
    // prefix.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::strtol(line.c_str() + 24, nullptr, 10);
  }
  return 0;
}

void SleepUntil(std::int64_t ns) {
  timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  // The deadline is absolute, so a sleep cut short by a signal resumes without drifting.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

}  // namespace

Watcher::Watcher(QWindow* window, double warm, double window_seconds)
    : window_(window), warm_(warm), window_seconds_(window_seconds) {}

Watcher::~Watcher() { Join(); }

void Watcher::Join() {
  // The test lets the destructor follow an explicit Join, or a watcher that was never started.
  if (thread_.joinable()) thread_.join();
}

void Watcher::Start() {
  clockid_t clock{};
  // The clock and the thread id are those of the caller, which is why Start must run on the GUI
  // thread. All fields that Run reads are set before the thread is created, so they need no lock.
  pthread_getcpuclockid(pthread_self(), &clock);
  gui_clock_ = static_cast<int>(clock);
  gui_tid_ = static_cast<int>(syscall(SYS_gettid));
  begin_ns = NowNs() + static_cast<std::int64_t>(warm_ * 1e9);
  end_ns = begin_ns + static_cast<std::int64_t>(window_seconds_ * 1e9);
  thread_ = std::thread([this] { Run(); });
}

void Watcher::Run() {
  const auto clock = static_cast<clockid_t>(gui_clock_);
  SleepUntil(begin_ns);
  const std::int64_t cpu0 = CpuNs(clock);
  const std::int64_t process0 = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
  const long switches0 = VoluntarySwitches(gui_tid_);
  SleepUntil(end_ns);
  cpu_ns = CpuNs(clock) - cpu0;
  process_cpu_ns = CpuNs(CLOCK_PROCESS_CPUTIME_ID) - process0;
  wakeups = VoluntarySwitches(gui_tid_) - switches0;
  // Stamped before posting, so the closing times include the event's wait in the queue. The window
  // must still exist here; postEvent may be called from any thread and takes ownership of the
  // event.
  close_posted_ns = NowNs();
  QCoreApplication::postEvent(window_, new QCloseEvent);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // With an even count this is the upper of the two middle values: index 2 of 4.
  return values.empty() ? 0 : values[values.size() / 2];
}

void SetLoopFigures(Figures& figures, const LoopCounts& counts, const BenchApplication& app, const Watcher& watcher) {
  std::int64_t counted = 0;
  for (auto count : counts.per_timer) counted += count;
  // Besides validating the run, this keeps hz from being empty below, where front() and the mean
  // need at least one timer.
  Check(!counts.per_timer.empty() && counted > 0, "the spawned timers ticked");
  // Timers made during the loop add to spawned_ticks but have no entry in per_timer, so the total
  // may be larger.
  Check(counts.spawned_ticks >= counted, "every counted tick is a tick of a spawned timer");
  // Past saturation Timer1 may not tick at all within the window; it never ticks faster than 10 Hz.
  Check(counts.timer1_ticks <= 10 * (watcher.end_ns - watcher.begin_ns) / 1'000'000'000 + 1, "Timer1 ticks at most at 10 Hz");
  Check(watcher.cpu_ns > 0 && watcher.close_posted_ns > 0, "the watcher measured and closed");

  const double window = static_cast<double>(watcher.end_ns - watcher.begin_ns) / 1e9;
  std::vector<double> hz;
  for (auto count : counts.per_timer) hz.push_back(count / window);
  std::sort(hz.begin(), hz.end());
  double mean = 0;
  for (double h : hz) mean += h;
  const auto cpu = static_cast<double>(watcher.cpu_ns);
  const auto closed = static_cast<double>(watcher.close_posted_ns);
  figures.Set("window_s", window);
  figures.Set("min_hz", hz.front());
  // For 1000 timers this is index 10 of the ascending rates; below 100 timers it equals the
  // minimum.
  figures.Set("p01_hz", hz[hz.size() / 100]);
  figures.Set("median_hz", hz[hz.size() / 2]);
  figures.Set("mean_hz", mean / static_cast<double>(hz.size()));
  figures.Set("timer1_hz", static_cast<double>(counts.timer1_ticks) / window);
  figures.Set("ticks_per_s", static_cast<double>(counts.spawned_ticks) / window);
  figures.Set("cpu", cpu / 1e9 / window);
  figures.Set("process_cpu", static_cast<double>(watcher.process_cpu_ns) / 1e9 / window);
  // Handler and paint times are elapsed time, divided here by the GUI thread's CPU time, so
  // preemption inside them raises the shares.
  figures.Set("handler_share", static_cast<double>(counts.handler_ns) / cpu);
  figures.Set("paint_share", static_cast<double>(app.paint_ns) / cpu);
  figures.Set("paints_per_s", static_cast<double>(app.paints) / window);
  figures.Set("wakeups_per_s", static_cast<double>(watcher.wakeups) / window);
  figures.Set("components_at_end", counts.components_at_end);
  figures.Set("close_loop_ms", (static_cast<double>(counts.loop_end_ns) - closed) / 1e6);
  figures.Set("close_destroy_ms", (static_cast<double>(counts.destroyed_ns) - closed) / 1e6);
  figures.Set("close_posted_ns", closed);
}

double MedianRepaintMs(QWidget& widget) {
  std::vector<double> repaints;
  for (int i = 0; i < 7; ++i) {
    const std::int64_t begin = NowNs();
    // repaint() paints before it returns, so the two clock readings enclose the work; the widget
    // must be visible, or nothing is drawn.
    widget.repaint();
    repaints.push_back(static_cast<double>(NowNs() - begin) / 1e6);
  }
  return Median(repaints);
}
