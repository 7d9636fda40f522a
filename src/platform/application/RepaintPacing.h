#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/controls/Graphics.h"

// What a form's window must repaint and how soon it may, the same for every backend. Changes only
// mark their parts; a flush hands the one rectangle around them to the window, at the end of every
// tick slice, or once the loop is idle for changes made outside a slice. A repaint starts no sooner
// than kFrame after the end of the one before, nor sooner than (kPaintShareDivisor - 1) times what
// that one cost. Captions change ten times a second, so thirty frames a second show every change,
// and when the form is large, painting keeps to a twentieth of the time, so that the timers keep
// theirs. BENCHMARKS.md ("Why the repaint is paced") says what the other ways cost.
//
// A repaint's cost is the processor time of the thread that paints: on a loaded machine the thread
// may wait far longer for a processor mid-repaint, and holding the next repaint back for that would
// stall the window for seconds without giving the timers any of the time back. Where the system
// counts processor time in coarse steps (Windows, in its scheduler's 15.6 ms), a short repaint may
// count as a whole step: where the wall time is less, it stands in.
class RepaintPacing {
 public:
  using Nanos = std::chrono::nanoseconds;
  static constexpr std::chrono::milliseconds kFrame{33};
  static constexpr std::int64_t kPaintShareDivisor = 20;

  // The least time from the end of a repaint to the start of the next, given what that repaint cost.
  static constexpr Nanos Gap(Nanos last_cost) {
    return std::max<Nanos>(kFrame, (kPaintShareDivisor - 1) * last_cost);
  }

  // Marks a part of the client area, or all of it. True when a flush is to be asked for: the first
  // mark since the last flush.
  bool Mark(const TRect& rect) {
    if (!all_) {
      if (dirty_.Empty()) {
        dirty_ = rect;
      } else {
        dirty_ = {std::min(dirty_.left, rect.left), std::min(dirty_.top, rect.top), std::max(dirty_.right, rect.right),
                  std::max(dirty_.bottom, rect.bottom)};
      }
    }
    return AskFlush();
  }
  bool MarkAll() {
    all_ = true;
    dirty_ = {};
    return AskFlush();
  }
  bool Dirty() const { return all_ || !dirty_.Empty(); }

  // What a flush at the time now does: hand the marked part to the window (all of it, or rect), or,
  // within the gap after the last repaint, wait so long and flush again.
  struct Flush {
    bool hand_over = false;
    bool all = false;
    TRect rect;
    std::chrono::milliseconds wait{0};
  };
  Flush TakeFlush(Nanos now) {
    flush_asked_ = false;
    if (!Dirty()) return {};
    const Nanos gap = Gap(last_cost_);
    if (painted_once_ && now - painted_ < gap) {
      flush_asked_ = true;
      return {false, false, {}, std::chrono::duration_cast<std::chrono::milliseconds>(gap - (now - painted_)) +
                                    std::chrono::milliseconds(1)};
    }
    const Flush flush{true, all_, dirty_, {}};
    all_ = false;
    dirty_ = {};
    return flush;
  }

  // A repaint of the window began and ended at these times, steady and of the thread's processor.
  void Began(Nanos now, Nanos thread) {
    began_ = now;
    began_thread_ = thread;
  }
  void Ended(Nanos now, Nanos thread) {
    painted_once_ = true;
    painted_ = now;
    last_cost_ = std::max(Nanos(0), std::min(thread - began_thread_, now - began_));
  }
  Nanos LastCost() const { return last_cost_; }

 private:
  bool AskFlush() { return !std::exchange(flush_asked_, true); }

  TRect dirty_;  // what the marks since the last flush cover, as one rectangle
  bool all_ = false;
  bool flush_asked_ = false;
  bool painted_once_ = false;
  Nanos painted_{0};  // the end of the last repaint
  Nanos last_cost_{0};
  Nanos began_{0};
  Nanos began_thread_{0};
};
