#include "Unit1.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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
// The prefix of the names SpawnedTimerTimer gives its labels.
constexpr std::string_view kLabelPrefix = "MojaLabela";

// What a screen reader is told of the form: Label1 is the status line; the labels the timers make
// go into one panel, read as one object that says what its numbers show.
const AccessibleRoleBinding kRoles[] = {
    {"Label1", AccessibleRole::StatusBar},
};
const AccessibleDescriptionBinding kDescriptions[] = {
    {"CheckBox1", "While ticked, the numbers stand still and no new ones appear; the status line goes on."},
};

// 1571 as "1,571".
std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// "1,571 numbers, all 1571", "1,571 numbers: 1,200 at 1300, 371 at 1571", and for many values the
// two shown most and the rest together.
std::string SummarizeLabels(const TForm& form, std::size_t labels, std::span<const CaptionCount> captions) {
  if (labels == 0) return "no numbers yet";
  std::string summary = Grouped(labels) + (labels == 1 ? " number" : " numbers");
  if (captions.size() == 1) {
    summary += (labels == 1 ? ", " : ", all ") + captions[0].caption;
  } else {
    const std::size_t listed = captions.size() <= 3 ? captions.size() : 2;
    std::size_t rest = labels;
    for (std::size_t i = 0; i < listed; ++i) {
      summary += (i == 0 ? ": " : ", ") + Grouped(captions[i].count) + " at " + captions[i].caption;
      rest -= captions[i].count;
    }
    if (listed < captions.size()) {
      summary += ", " + Grouped(rest) + " at " + Grouped(captions.size() - listed) + " other values";
    }
  }
  const auto* form1 = dynamic_cast<const TForm1*>(&form);
  if (form1 != nullptr && form1->CheckBox1 != nullptr && form1->CheckBox1->Checked()) summary += ", standing still";
  return summary;
}

// A label's name carries the number of its timer: MojaLabela12 is clock 12's.
std::string DescribeLabel(const TControl& label) {
  const std::string_view name = label.Name();
  if (name.size() <= kLabelPrefix.size() || name.substr(0, kLabelPrefix.size()) != kLabelPrefix) return {};
  return "Clock " + std::string(name.substr(kLabelPrefix.size())) + ": how many clocks there were at its last tick.";
}

// The texts are Serbo-Croatian in Latin script, with the Serbian "labela"; tagged as Serbian in
// Latin script, for which speech synthesizers have a voice, where the macrolanguage's own "sh"
// finds none.
const FormAccessibility kAccessibility{
    .roles = kRoles,
    .run_time_group = "Labels",
    .descriptions = kDescriptions,
    .group_description = "One number for each clock: how many clocks there were at its last tick.",
    .language = "sr-Latn",
    .summarize_group = SummarizeLabels,
    .describe_grouped = DescribeLabel,
};
}  // namespace

// SpawnedTimerTimer draws its labels' places below the outer width less 50 and height less 100.
const TFormClass TForm1::Class{"TForm1", kUnit1Layout, kFields, kMethods, &kAccessibility, {50, 100}};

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
