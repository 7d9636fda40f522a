#include "Unit1.h"
#include "platform/application/Application.h"
#include "platform/application/Program.h"

// A test twin of the program is built with a small timer capacity, so that it meets the refusal of
// a further timer within seconds.
#ifndef SATOVI_TIMER_CAPACITY
#define SATOVI_TIMER_CAPACITY TimerService::kDefaultCapacity
#endif

namespace {
void Entry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
}
}  // namespace

int main(int argc, char* argv[]) { return RunProcess(argc, argv, Entry, SATOVI_TIMER_CAPACITY); }
