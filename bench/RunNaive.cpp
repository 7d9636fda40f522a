// The plain Qt version of the program, set up and measured the way RunOurs measures ours.

#include <QLabel>
#include <algorithm>
#include <vector>

#include "Measure.h"
#include "NaiveForm.h"
#include "Options.h"

// Builds the form, fills it by calling its handlers directly, and records set-up time, memory and
// repaint time before optionally running the event loop. The loop ends through the watcher's close
// request; the form's counters are then copied out, the form is deleted to time its destruction,
// and the watcher is joined before the figures are computed.
int RunNaive(int argc, char** argv, const RunOptions& options) {
  const int s = options.spawned;
  BenchApplication app(argc, argv);
  QApplication::setFont([] {
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    return font;
  }());
  Figures figures;
  figures.Set("s", s);
  auto* form = new NaiveForm(s);
  QApplication::processEvents();

  // As for ours: the window is shown and has drawn digits once before memory is taken.
  form->show();
  {
    QLabel probe("0123456789-", form);
    probe.show();
    QApplication::processEvents();
    form->repaint();
  }
  QApplication::processEvents();

  const long rss_before = PrivateResidentBytes();
  const std::int64_t setup_begin = NowNs();
  for (int i = 0; i < s; ++i) form->Timer1Timeout();
  // Tags 2 to s + 1 are those the loop above has just handed out; this first call for each one
  // creates its label.
  for (int tag = 2; tag < s + 2; ++tag) form->SpawnedTimeout(tag);
  const std::int64_t setup_end = NowNs();
  const long rss_after = PrivateResidentBytes();
  // The label, the check box and the main timer make 3, so s = 1000 gives 2003. A main timer tick
  // before the set-up would add a timer and fail this check.
  Check(form->children().size() == 3 + 2 * s, "the form has 3 + 2s children after the set-up");
  Check(form->findChildren<QLabel*>().size() == s + 1, "each spawned timer has made its label");
  figures.Set("setup_s", static_cast<double>(setup_end - setup_begin) / 1e9);
  figures.Set("bytes_per_timer", static_cast<double>(rss_after - rss_before) / s);

  QApplication::processEvents();
  figures.Set("repaint_ms", MedianRepaintMs(*form));
  figures.Set("labels", s + 1);
  if (!options.loop) {
    delete form;
    figures.Print("naive");
    return 0;
  }

  Watcher watcher(form->windowHandle(), options.warm, options.window);
  watcher.Start();
  // Start fixes the bounds, so they can be copied only after it and must be in place before the
  // loop delivers events.
  form->window_begin = app.window_begin = watcher.begin_ns;
  form->window_end = app.window_end = watcher.end_ns;
  QApplication::exec();
  LoopCounts counts;
  counts.loop_end_ns = NowNs();
  counts.components_at_end = static_cast<double>(form->children().size());
  // Drops the unused slots 0 and 1, and must copy before the form is deleted.
  counts.per_timer.assign(form->counts.begin() + 2, form->counts.end());
  counts.spawned_ticks = form->spawned_ticks;
  counts.timer1_ticks = form->timer1_ticks;
  counts.handler_ns = form->handler_ns;
  delete form;
  counts.destroyed_ns = NowNs();
  watcher.Join();
  SetLoopFigures(figures, counts, app, watcher);
  figures.Print("naive");
  return 0;
}
