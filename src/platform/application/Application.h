#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/timers/Clock.h"
#include "platform/objects/Component.h"
#include "platform/layout/FormReader.h"
#include "ProgramServices.h"
#include "platform/timers/TimerService.h"

class Backend;
class TForm;

// The application object: it owns the forms, runs the message loop and shows the errors that escape
// event handlers. There is one per process, reachable as Application; the class layer sees only the
// services it registers (ProgramServices.h).
class TApplication : public TComponent, public ProgramServices {
 public:
  TApplication(Backend& backend, const Clock& clock, std::string_view executable_path,
               std::size_t timer_capacity = TimerService::kDefaultCapacity);
  ~TApplication() override;

  void Initialize() {}

  // Creates a form of class Form into reference, owned by the application, and reads its stored
  // layout into it (LoadForm); the first form created becomes the main form. The reference is set
  // before the layout is read.
  template <class Form>
  void CreateForm(Form*& reference);

  // Shows the main form and runs the message loop until the main form is closed.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  TForm* MainForm() const { return main_form_; }
  const std::string& Title() const { return title_; }
  Backend& Platform() const override { return backend_; }
  TimerService& Timers() override { return timers_; }
  // Every form that exists, the main form among them, in the order of their making.
  const std::vector<TForm*>& Forms() const { return forms_; }
  void FormCreated(TForm& form) override;
  void FormDestroyed(TForm& form) override;
  void FormClosed(TForm& form) override;

  // Shows an error that escaped an event handler, and returns; where no box can be shown, writes
  // the error to standard error instead.
  void ShowException(const std::exception& error) noexcept override;
  // Delivers due timer ticks, with those due shortly after the first that go along with it
  // (TimerService::PopDue), each handler to its end, until none is due, the application is
  // terminated, or slice_end has passed. Returns whether more ticks are due.
  bool DispatchTicks(Millis slice_end);
  // How long a backend's slice of ticks runs: between slices the backend takes every pending event,
  // so a click or a close request waits at most this long, however many ticks are due.
  static constexpr Millis kTickSlice{8};

  // A backend's slice of ticks, the same on every platform: the ticks due now for kTickSlice at
  // most, then every form hands what they changed to its window (FormWindow::Flush). Returns
  // whether more ticks are due at once: the backend then lets every pending event go first and
  // runs the next slice; otherwise it sleeps for NextTickDelay. Nothing runs once terminated.
  bool RunTickSlice();
  // How long a backend sleeps before its next slice: until the next due tick, zero when that has
  // passed, or for ever (none) while no timer runs. A backend re-arms its wake-up from this after
  // every slice and whenever the timer service calls its wake-up.
  std::optional<Millis> NextTickDelay() const;

  // The default title: the file name without its directory and without everything from its first
  // full stop on, the first character as it is and the rest in lower case by Unicode's full rule
  // (LowerCase, CaseMapping.h), so that the same file name gives the same title on every platform.
  static std::string TitleFromPath(std::string_view path);
  // The text of an error box: the message, with a full stop added when its last character sorts
  // above the full stop.
  static std::string ErrorText(std::string_view message);
  static bool NeedsFullStop(std::string_view message);
  // The message an error shows, without allocating: what() it says, or "Out of memory".
  static const char* MessageOf(const std::exception& error);

 private:
  Backend& backend_;
  TimerService timers_;
  std::string title_;
  TForm* main_form_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
};

extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& reference) {
  auto* form = new Form(this);
  reference = form;
  if (main_form_ == nullptr) main_form_ = form;
  LoadForm(*form);
}

// The application around a program's entry, on a backend that RunProcess (Program.h) has set up:
// makes the application object, runs the entry, and shows an error that escapes it in a
// last-resort box. Returns the exit code: 0, or 1 after such an error.
int RunApplication(Backend& backend, const Clock& clock, std::string_view executable_path, void (*entry)(),
                   std::size_t timer_capacity = TimerService::kDefaultCapacity);
