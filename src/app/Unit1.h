/*
 * Declares a form whose Timer1 handler adds a timer on each call, and whose added timers caption
 * labels.
 */
#pragma once

#include <cstdint>

#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/timers/Timer.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner) : TForm(owner, Class) {}

  TTimer* Timer1 = nullptr;
  TLabel* Label1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;

  void FormCreate(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void SpawnedTimerTimer(TObject* Sender);

  static const TFormClass Class;

 private:
  friend class TForm1Probe;  // lets tests read the counter

  // Timer1Timer raises it by one and tags the new timer with the result, which ends its label's
  // name.
  std::int32_t TimerCount = 0;
};

extern TForm1* Form1;
