#pragma once

class Backend;
class TForm;
class TimerService;

// What the classes of the layer need from the running program: the backend (windows, widgets, text
// metrics), the timer service, and the end of the program when its main form is closed. The
// application object registers itself as them while it exists; TForm, TLabel, TCheckBox and TTimer
// reach them through RequiredServices, and nothing else of the application.
class ProgramServices {
 public:
  virtual Backend& GetBackend() const = 0;
  virtual TimerService& Timers() = 0;
  // A form was closed: closing the main form ends the program.
  virtual void FormClosed(const TForm& form) = 0;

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
