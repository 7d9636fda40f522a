// The real program with its form grown at the start to N timers with their tick labels, as a run
// of N tenths of a second leaves it, for the tests and measurements that need thousands of labels
// without waiting minutes for them:  satovi_grown N
#include <cstdlib>

#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/application/Program.h"

namespace {

int g_timers = 0;

void Entry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  for (int i = 0; i < g_timers; ++i) Form1->Timer1Timer(Form1->Timer1);
  // Each spawned timer's first tick makes its label.
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    auto* timer = dynamic_cast<TTimer*>(Form1->Components(i));
    if (timer != nullptr && timer != Form1->Timer1) Form1->SpawnedTimerTimer(timer);
  }
  Application->Run();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) g_timers = std::atoi(argv[1]);
  // N is this twin's own argument: the program's command line would report it as ignored.
  return RunProcess(argc > 0 ? 1 : 0, argv, Entry);
}
