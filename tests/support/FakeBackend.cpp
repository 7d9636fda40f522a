/*
 * Hands out recording windows and widgets, which the caller owns while the backend keeps a bare
 * pointer to the newest, and drives an application through time by hand. Run repeats Step up to
 * its end time, and each Step moves the clock to the next due time and dispatches there.
 */
#include "FakeBackend.h"

#include "platform/controls/CheckBox.h"
#include "platform/objects/ComponentClass.h"
#include "platform/objects/Exceptions.h"

std::unique_ptr<FormWindow> FakeBackend::CreateFormWindow(TForm&) {
  auto window = std::make_unique<Window>();
  window->frame = frame;
  window->pixels_per_inch = window_pixels_per_inch;
  last_window = window.get();
  return window;
}

std::unique_ptr<ControlWidget> FakeBackend::CreateWidget(std::string_view kind, TWindowedControl& control,
                                                        FormWindow& parent) {
  const bool listed = std::find(widget_kinds.begin(), widget_kinds.end(), kind) != widget_kinds.end();
  if (ComponentClass::Find(kind) == nullptr && !listed) {
    throw EComponentError("No widget of kind " + std::string(kind));
  }
  auto widget = std::make_unique<Widget>();
  widget->control = &control;
  widget->kind = kind;
  widget->parent = &parent;
  last_widget = widget.get();
  return widget;
}

void FakeBackend::Widget::Click() {
  if (kind == TCheckBox::kWidgetKind) {
    checked = !checked;
    static_cast<TCheckBox*>(control)->Clicked(checked);
  }
}

bool FakeApp::Step() {
  const auto next = application.Timers().NextDue();
  if (!next) return false;
  // A timer already overdue leaves the clock where it is, so time never runs backwards.
  if (*next > clock.Now()) clock.Set(*next);
  // No slice limit: a manual clock does not move while handlers run.
  while (application.DispatchTicks(clock.Now() + Millis(1'000'000))) {
  }
  return true;
}

void FakeApp::Run(std::int64_t ms) {
  const Millis end = clock.Now() + Millis(ms);
  while (!application.Terminated()) {
    const auto next = application.Timers().NextDue();
    if (!next || *next > end) break;
    Step();
  }
  // With ticks due at 100 and 300, Run(250) from 0 delivers the first, then moves the clock on to
  // 250.
  if (clock.Now() < end) clock.Set(end);
}
