// The real program, which also prints the bounds of the form and of its two stored controls
// whenever they change, so that a test can hold them against what the screen shows. With
// SATOVI_REPORT_WINDOW set, each line also gives the size of the window as Qt has it, its frame
// included (where Qt draws the frame itself, on Wayland alone, no other program can tell).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/qt/QtBackend.h"

namespace {

std::string Describe(const char* name, const TControl& control) {
  return std::string(name) + " " + std::to_string(control.Left()) + " " + std::to_string(control.Top()) + " " +
         std::to_string(control.Width()) + " " + std::to_string(control.Height()) + " font " +
         std::to_string(control.Font().height);
}

void Entry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  std::string last;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&last] {
    std::string now = Describe("form", *Form1) + "; " + Describe("Label1", *Form1->Label1) + "; " +
                      Describe("CheckBox1", *Form1->CheckBox1);
    if (std::getenv("SATOVI_REPORT_WINDOW") != nullptr) {
      for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() != "Form1" || !window->isVisible()) continue;
        now += "; window " + std::to_string(window->frameGeometry().width()) + " " +
               std::to_string(window->frameGeometry().height()) + " client " + std::to_string(window->width()) + " " +
               std::to_string(window->height());
      }
    }
    if (now == last) return;
    last = now;
    std::printf("%s\n", now.c_str());
    std::fflush(stdout);
  });
  poll.start(50);
  Application->Run();
}

}  // namespace

int main(int argc, char* argv[]) { return qt_backend::RunProcess(argc, argv, Entry); }
