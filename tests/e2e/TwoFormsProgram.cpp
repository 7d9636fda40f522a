// The real program with a second form beside its own, for the check that every form closes as a
// user expects: the second one hides and the program goes on, the main one ends it. At the end it
// writes whether the second form counted itself visible, on standard output.
#include <cstdio>

#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/application/Program.h"

namespace {

const TFormClass kForm2Class{"TForm2",
                             "object Form2: TForm2\n  Left = 40\n  Top = 40\n  Width = 300\n  Height = 150\n"
                             "  Caption = 'Form2'\nend\n",
                             {},
                             {}};
class TForm2 : public TForm {
 public:
  explicit TForm2(TComponent* owner) : TForm(owner, kForm2Class) {}
};
TForm2* Form2 = nullptr;

void Entry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Form2->Show();
  Application->Run();
  std::printf("Form2 visible: %s\n", Form2->Visible() ? "true" : "false");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) { return RunProcess(argc, argv, Entry); }
