// The real program with a second check box, CheckBox2, after CheckBox1 in the tab order, and one
// error box, raised once by a timer of its own some seconds after the start: for the test of what
// the keyboard reaches at the start, between the two, and after the box closes.
//   satovi_keyboard [SECONDS]   (8 unless given)
#include <cstdlib>

#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/controls/CheckBox.h"
#include "platform/objects/Exceptions.h"
#include "platform/application/Program.h"
#include "platform/timers/Timer.h"

namespace {

int g_seconds = 8;

struct OneError {
  void Raise(TObject* sender) {
    static_cast<TTimer*>(sender)->SetEnabled(false);
    throw Exception("One error");
  }
};
OneError g_error;

void Entry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  auto* second = new TCheckBox(Form1);
  second->SetCaption("CheckBox2");
  second->SetBounds(Form1->CheckBox1->Left(), Form1->CheckBox1->Top() - 2 * Form1->CheckBox1->Height(),
                    Form1->CheckBox1->Width(), Form1->CheckBox1->Height());
  second->SetParent(Form1);
  second->SetTabOrder(Form1->CheckBox1->TabOrder() + 1);
  auto* timer = new TTimer(Form1);
  timer->SetInterval(static_cast<std::uint32_t>(g_seconds) * 1000);
  timer->SetOnTimer(TNotifyEvent::Bind<&OneError::Raise>(&g_error));
  Application->Run();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) g_seconds = std::atoi(argv[1]);
  // SECONDS is this twin's own argument: the program's command line would report it as ignored.
  return RunProcess(argc > 0 ? 1 : 0, argv, Entry);
}
