#pragma once

#include <cstdint>
#include <string>

#include "app/Unit1.h"
#include "support/StatusText.h"

// Reads what the program keeps to itself.
class TForm1Probe {
 public:
  static std::int32_t TimerCount(const TForm1& form) { return form.TimerCount; }
};

// The label that the spawned timer tagged `tag` keeps, or null while it has made none.
inline TLabel* TickLabel(const TForm1& form, std::int32_t tag) {
  return dynamic_cast<TLabel*>(form.FindComponent("MojaLabela" + std::to_string(tag)));
}

// A label of Form1's own with that caption at that place, as a tick adds one.
inline TLabel* AddLabel(const char* caption, int left, int top) {
  auto* label = new TLabel(Form1);
  label->SetCaption(caption);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetParent(Form1);
  return label;
}

// The status line as Timer1Timer writes it: the format's first count the timers, its second the
// components.
inline std::string Form1Status(std::int32_t timers, int components) {
  std::string status(kStatusFormat);
  for (const std::string& count : {std::to_string(timers), std::to_string(components)}) {
    status.replace(status.find("%d"), 2, count);
  }
  return status;
}
