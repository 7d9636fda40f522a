#include "Unit1.h"

#include "platform/FormAccessibility.h"
#include "platform/RunTime.h"

TForm1* Form1 = nullptr;

extern const std::string_view kUnit1Layout;  // Unit1.layout, compiled in

namespace {
const FieldBinding kFields[] = {
    FieldOf<&TForm1::Timer1>("Timer1"),
    FieldOf<&TForm1::Label1>("Label1"),
    FieldOf<&TForm1::CheckBox1>("CheckBox1"),
};
const MethodBinding kMethods[] = {
    MethodOf<&TForm1::FormCreate>("FormCreate"),
    MethodOf<&TForm1::Timer1Timer>("Timer1Timer"),
    MethodOf<&TForm1::SpawnedTimerTimer>("SpawnedTimerTimer"),
};
// Label1 is the status line; the labels the timers make go into one panel.
const AccessibleRoleBinding kRoles[] = {
    {"Label1", AccessibleRole::StatusBar},
};
const FormAccessibility kAccessibility{kRoles, "Labels"};
}  // namespace

const TFormClass TForm1::Class{"TForm1", kUnit1Layout, kFields, kMethods, &kAccessibility};

void TForm1::FormCreate(TObject* /*Sender*/) { TimerCount = 1; }

void TForm1::Timer1Timer(TObject* /*Sender*/) {
  const String status = Format("Broj satova u programu: %d, broj kontrola: %d", {TimerCount, ComponentCount()});
  Label1->SetCaption(status);
  TimerCount = TimerCount + 1;
  auto* timer = new TTimer(this);
  timer->SetEnabled(false);
  timer->SetTag(TimerCount);
  timer->SetOnTimer(TNotifyEvent::Bind<&TForm1::SpawnedTimerTimer>(this));
  timer->SetInterval(100);
  timer->SetEnabled(true);
}

void TForm1::SpawnedTimerTimer(TObject* Sender) {
  if (CheckBox1->Checked()) return;
  const String name = "MojaLabela" + IntToStr(static_cast<TComponent*>(Sender)->Tag());
  const int count = ComponentCount();
  TLabel* label = nullptr;
  for (int i = 0; i < count; ++i) {
    if (Components(i)->Name() == name) label = static_cast<TLabel*>(Components(i));
  }
  if (label == nullptr) {
    label = new TLabel(this);
    label->SetVisible(false);
    label->SetName("MojaLabela" + IntToStr(static_cast<TComponent*>(Sender)->Tag()));
    label->SetLeft(Random(Width() - 50));
    label->SetTop(Random(Height() - 100));
    label->SetParent(this);
    label->SetVisible(true);
  }
  label->SetCaption(Format("%d", {TimerCount}));
}
