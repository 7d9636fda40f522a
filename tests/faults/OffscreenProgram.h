#pragma once

#include <QApplication>
#include <cstddef>

#include "platform/application/Application.h"
#include "platform/qt/QtBackend.h"

// Runs a program's entry as its process would, on the real Qt backend and the offscreen platform;
// returns the exit code. The timers run on the clock given, or on the real one.
inline int RunOffscreen(void (*entry)(), std::size_t timer_capacity = TimerService::kDefaultCapacity,
                        const Clock& clock = SteadyClock()) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "satovi";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  qt_backend::ConfigureQt(app);
  qt_backend::QtBackend backend;
  return RunApplication(backend, clock, "/usr/bin/satovi", entry, timer_capacity);
}
