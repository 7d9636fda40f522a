#pragma once

#include <QApplication>
#include <cstddef>

#include "platform/Application.h"
#include "platform/qt/QtPlatform.h"

// Runs a program's entry as its process would, on the real Qt backend and the offscreen platform;
// returns the exit code.
inline int RunOffscreen(void (*entry)(), std::size_t timer_capacity = TimerService::kDefaultCapacity) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "satovi";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  qt::ConfigureQt(app);
  qt::QtBackend backend;
  SteadyClock clock;
  return RunApplication(backend, clock, "/usr/bin/satovi", entry, timer_capacity);
}
