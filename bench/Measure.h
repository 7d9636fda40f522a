#pragma once

#include <QApplication>
#include <QWindow>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Helpers shared by the benchmark's runs: clocks, memory, checks, and the watcher that opens and
// closes the measuring window from a thread of its own.

class QWidget;

std::int64_t NowNs();  // CLOCK_MONOTONIC, the same clock in every process
// Resident memory of the process that is its own: anonymous pages and shared memory.
long PrivateResidentBytes();
// Fails the run at once: a benchmark whose counts are wrong must not print its times.
void Check(bool condition, const char* what);

// One line of key=value figures, the output of a run.
class Figures {
 public:
  void Set(const std::string& key, double value) { values_[key] = value; }
  void Print(const char* kind) const;
  static std::map<std::string, double> Parse(const std::string& line);

 private:
  std::map<std::string, double> values_;
};

// A QApplication that times the painting it delivers (update requests and paint events, the
// outermost one only) while the measuring window is open.
class BenchApplication final : public QApplication {
 public:
  BenchApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  std::int64_t window_begin = INT64_MAX;
  std::int64_t window_end = INT64_MAX;
  std::int64_t paint_ns = 0;
  std::int64_t paints = 0;

 private:
  int depth_ = 0;
};

class Watcher;

// What a run counted in its measuring window, and when its loop and its objects ended.
struct LoopCounts {
  std::vector<std::uint32_t> per_timer;  // ticks of each pre-made spawned timer
  std::int64_t spawned_ticks = 0;        // of all spawned timers, those made in the loop included
  std::int64_t timer1_ticks = 0;
  std::int64_t handler_ns = 0;
  std::int64_t loop_end_ns = 0;
  std::int64_t destroyed_ns = 0;
  double components_at_end = 0;
};
// Checks the counts and sets the loop's figures.
void SetLoopFigures(Figures& figures, const LoopCounts& counts, const BenchApplication& app, const Watcher& watcher);
double Median(std::vector<double> values);
// The median time of a few full synchronous repaints of the widget, in milliseconds.
double MedianRepaintMs(QWidget& widget);

// Runs on its own thread: after `warm` seconds it takes the GUI thread's CPU time and wake-ups, after
// `warm + window` seconds it takes them again and posts a close request to the window, as a window
// manager would.
class Watcher {
 public:
  Watcher(QWindow* window, double warm, double window_seconds);
  ~Watcher();
  void Start();  // on the GUI thread, just before the loop runs
  void Join();

  std::int64_t begin_ns = 0;  // the measuring window, fixed at Start
  std::int64_t end_ns = 0;
  std::int64_t cpu_ns = 0;          // GUI thread CPU inside the window
  std::int64_t process_cpu_ns = 0;  // all threads
  long wakeups = 0;                 // voluntary context switches of the GUI thread
  std::atomic<std::int64_t> close_posted_ns{0};

 private:
  void Run();

  QWindow* window_;
  double warm_;
  double window_seconds_;
  int gui_clock_ = 0;
  int gui_tid_ = 0;
  std::thread thread_;
};
