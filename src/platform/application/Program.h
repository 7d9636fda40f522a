#pragma once

#include <cstddef>

#include "platform/timers/TimerService.h"

// The whole process of a program on this layer, as the backend it is built with runs it: the
// windowing system, the application object, the entry, the last-resort error box, the exit code.
// Each backend defines it once.
int RunProcess(int argc, char* argv[], void (*entry)(), std::size_t timer_capacity = TimerService::kDefaultCapacity);
