#include "Unit1.h"
#include "platform/Application.h"
#include "platform/qt/QtPlatform.h"

namespace {
void Entry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
}
}  // namespace

int main(int argc, char* argv[]) { return qt::RunProgram(argc, argv, Entry); }
