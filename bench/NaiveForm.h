#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

// The same program as a Qt programmer would first write it: a QTimer and a QLabel per spawned
// timer, the label found again by its object name. The baseline that the benchmark compares with.
// It counts its own ticks for the benchmark, as the counter around our handlers does.
class NaiveForm final : public QWidget {
 public:
  explicit NaiveForm(int spawned);

  void Timer1Timeout();
  void SpawnedTimeout(int tag);

  QTimer* timer1() const { return timer1_; }
  int timer_count() const { return timer_count_; }

  std::int64_t window_begin = INT64_MAX;
  std::int64_t window_end = INT64_MAX;
  std::int64_t handler_ns = 0;
  std::int64_t spawned_ticks = 0;
  std::int64_t timer1_ticks = 0;
  std::vector<std::uint32_t> counts;  // by tag

 private:
  void Spawned(int tag);

  QLabel* label1_;
  QCheckBox* check_box1_;
  QTimer* timer1_;
  int timer_count_ = 1;
};
