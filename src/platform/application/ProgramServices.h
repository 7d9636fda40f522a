#pragma once

#include <exception>

class Backend;
class TForm;
class TimerService;

// What the classes of the layer need from the running program: the backend (windows, widgets, text
// metrics), the timer service, and the end of the program when its main form is closed. The
// application object registers itself as them while it exists; TForm, TLabel, TCheckBox and TTimer
// reach them through RequiredServices, and nothing else of the application.
class ProgramServices {
 public:
  virtual Backend& Platform() const = 0;
  virtual TimerService& Timers() = 0;
  // The forms the program has, as they come and go.
  virtual void FormCreated(TForm& form) = 0;
  virtual void FormDestroyed(TForm& form) = 0;
  // A form was closed: closing the main form ends the program, closing another hides it.
  virtual void FormClosed(TForm& form) = 0;
  // Shows an error that escaped an event handler, and returns.
  virtual void ShowException(const std::exception& error) noexcept = 0;
  // The same for the exception being handled now, of whatever type; called inside a catch block.
  void ShowCurrentException() noexcept;

  // The services registered now, or null.
  static ProgramServices* Registered() { return registered_; }

 protected:
  ProgramServices() = default;
  ~ProgramServices() = default;
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;
  // One registration at a time; null withdraws it.
  static void Register(ProgramServices* services);

 private:
  static ProgramServices* registered_;
};

// Using one of the classes above while no application object exists is misuse of the layer: the
// process ends with a message that names the class.
[[noreturn]] void NoApplication(const char* user);
inline ProgramServices& RequiredServices(const char* user) {
  if (ProgramServices::Registered() == nullptr) [[unlikely]] NoApplication(user);
  return *ProgramServices::Registered();
}

// Runs an event handler to its end where the platform calls it (a tick, a click, a close request):
// an error that escapes it is shown once and goes no further, never into the windowing system's
// own code, and the program goes on. Every backend's call into a handler comes through here.
template <class Handler>
void RunHandler(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    RequiredServices("an event handler").ShowCurrentException();
  }
}
