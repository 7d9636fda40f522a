#include "Unit1.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/accessibility/FormAccessibility.h"
#include "platform/objects/RunTime.h"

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
// go into one panel, read as one object that says what its numbers show. These words are added for
// a reader, in the user's language where there is a translation: English, Serbian (in Latin
// script, as the program's own texts), Croatian and Bosnian. The program's own texts stay as they
// are.
const AccessibleRoleBinding kRoles[] = {
    {"Label1", AccessibleRole::StatusBar},
};
const AccessibleDescriptionBinding kDescriptions[] = {
    {"CheckBox1", "While ticked, the numbers stand still and no new ones appear; the status line goes on."},
};
const AccessibleDescriptionBinding kDescriptionsSr[] = {
    {"CheckBox1", "Dok je označeno, brojevi miruju i novi se ne pojavljuju; statusna linija se i dalje menja."},
};
const AccessibleDescriptionBinding kDescriptionsHr[] = {
    {"CheckBox1", "Dok je označeno, brojevi miruju i novi se ne pojavljuju; statusni redak se i dalje mijenja."},
};
const AccessibleDescriptionBinding kDescriptionsBs[] = {
    {"CheckBox1", "Dok je označeno, brojevi miruju i novi se ne pojavljuju; statusna linija se i dalje mijenja."},
};
const ReaderWords kTranslations[] = {
    {"sr-Latn", "Labele", "Po jedan broj za svaki sat: koliko je satova bilo pri njegovom poslednjem otkucaju.",
     kDescriptionsSr, '.'},
    {"hr", "Oznake", "Po jedan broj za svaki sat: koliko je satova bilo pri njegovu posljednjem otkucaju.",
     kDescriptionsHr, '.'},
    {"bs", "Labele", "Po jedan broj za svaki sat: koliko je satova bilo pri njegovom posljednjem otkucaju.",
     kDescriptionsBs, '.'},
};

// 1571 as "1,571" (or "1.571").
std::string Grouped(std::size_t n, char separator) {
  std::string digits = std::to_string(n);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, separator);
  }
  return digits;
}

// Serbian, Croatian and Bosnian pick a noun's form by the number's last digits: 1 broj, 2 broja,
// 5 brojeva (and 11 brojeva, 21 broj).
enum class Plural { One, Few, Many };
Plural PluralOf(std::size_t n) {
  if (n % 10 == 1 && n % 100 != 11) return Plural::One;
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return Plural::Few;
  return Plural::Many;
}

// The phrases of a summary in one language.
struct SummaryWords {
  const char* none;  // no labels yet
  const char* number[3];  // by Plural; English uses One and Many
  const char* all;  // before the one caption they all show
  const char* at;  // "1,200 at 1300"
  const char* other_values[3];  // "371 at 2 other values", by the plural of the values
  const char* still;  // while the check box is ticked
};
const SummaryWords kEnglishSummary{"no numbers yet", {" number", " numbers", " numbers"}, ", all ", " at ",
                                   {" other value", " other values", " other values"}, ", standing still"};
const SummaryWords kSerbianSummary{"još nema brojeva", {" broj", " broja", " brojeva"}, ", svi pokazuju ",
                                   " pokazuje ", {" druga vrednost", " druge vrednosti", " drugih vrednosti"},
                                   ", miruju"};
const SummaryWords kCroatianSummary{"još nema brojeva", {" broj", " broja", " brojeva"}, ", svi pokazuju ",
                                    " pokazuje ", {" druga vrijednost", " druge vrijednosti", " drugih vrijednosti"},
                                    ", miruju"};

const SummaryWords& SummaryIn(std::string_view language) {
  if (language == "sr-Latn") return kSerbianSummary;
  if (language == "hr" || language == "bs") return kCroatianSummary;
  return kEnglishSummary;
}

const char* Counted(const char* const (&forms)[3], std::size_t n, bool english) {
  if (english) return n == 1 ? forms[0] : forms[2];
  return forms[static_cast<int>(PluralOf(n))];
}

// "1,571 numbers, all 1571", "1,571 numbers: 1,200 at 1300, 371 at 1571", and for many values the
// two shown most and the rest together; in the words' language.
std::string SummarizeLabels(const TForm& form, std::size_t labels, std::span<const CaptionCount> captions,
                            const ReaderWords& words) {
  const SummaryWords& say = SummaryIn(words.language);
  const bool english = &say == &kEnglishSummary;
  const char separator = words.thousands_separator;
  if (labels == 0) return say.none;
  std::string summary = Grouped(labels, separator) + Counted(say.number, labels, english);
  if (captions.size() == 1) {
    summary += labels == 1 ? ", " + captions[0].caption : say.all + captions[0].caption;
  } else {
    const std::size_t listed = captions.size() <= 3 ? captions.size() : 2;
    std::size_t rest = labels;
    for (std::size_t i = 0; i < listed; ++i) {
      summary += (i == 0 ? ": " : ", ") + Grouped(captions[i].count, separator) + say.at + captions[i].caption;
      rest -= captions[i].count;
    }
    if (listed < captions.size()) {
      const std::size_t values = captions.size() - listed;
      summary += ", " + Grouped(rest, separator) + say.at + Grouped(values, separator) +
                 Counted(say.other_values, values, english);
    }
  }
  const auto* form1 = dynamic_cast<const TForm1*>(&form);
  if (form1 != nullptr && form1->CheckBox1 != nullptr && form1->CheckBox1->Checked()) summary += say.still;
  return summary;
}

// A label's name carries the number of its timer: MojaLabela12 is clock 12's.
std::string DescribeLabel(const TControl& label, const ReaderWords& words) {
  const std::string_view name = label.Name();
  if (name.size() <= kLabelPrefix.size() || name.substr(0, kLabelPrefix.size()) != kLabelPrefix) return {};
  const std::string clock(name.substr(kLabelPrefix.size()));
  if (words.language == "sr-Latn") return "Sat " + clock + ": koliko je satova bilo pri njegovom poslednjem otkucaju.";
  if (words.language == "hr") return "Sat " + clock + ": koliko je satova bilo pri njegovu posljednjem otkucaju.";
  if (words.language == "bs") return "Sat " + clock + ": koliko je satova bilo pri njegovom posljednjem otkucaju.";
  return "Clock " + clock + ": how many clocks there were at its last tick.";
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
    .translations = kTranslations,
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
  // The Tag is the count after the increment: with TimerCount at 1, the status shows 1 and the new
  // timer gets Tag 2, hence the label MojaLabela2.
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
    // Hidden until it has its name, position and parent, so it first appears in its final place.
    label->SetVisible(false);
    label->SetName("MojaLabela" + IntToStr(static_cast<TComponent*>(Sender)->Tag()));
    label->SetLeft(Random(Width() - 50));
    label->SetTop(Random(Height() - 100));
    label->SetParent(this);
    label->SetVisible(true);
  }
  // Shows the current TimerCount, not the Tag, so a label's number moves on with later ticks.
  label->SetCaption(Format("%d", {TimerCount}));
}
