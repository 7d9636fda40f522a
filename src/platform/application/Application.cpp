#include "Application.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <new>

#include "Backend.h"
#include "platform/objects/CaseMapping.h"
#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/timers/Timer.h"

TApplication* Application = nullptr;

TApplication::TApplication(Backend& backend, const Clock& clock, std::string_view executable_path,
                           std::size_t timer_capacity)
    : TComponent(nullptr), backend_(backend), timers_(clock, timer_capacity), title_(TitleFromPath(executable_path)) {
  assert(Application == nullptr && "one application object per process");
  Application = this;
  Register(this);
}

TApplication::~TApplication() {
  // The forms go while the timer service and the backend they use still exist.
  DestroyComponents();
  Register(nullptr);
  Application = nullptr;
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  main_form_->Show();
  if (!terminated_) backend_.RunLoop(*this);
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  backend_.Quit();
}

void TApplication::FormCreated(TForm& form) { forms_.push_back(&form); }

void TApplication::FormDestroyed(TForm& form) {
  std::erase(forms_, &form);
  if (&form == main_form_) main_form_ = nullptr;
}

void TApplication::FormClosed(TForm& form) {
  if (&form == main_form_) {
    Terminate();
  } else {
    form.Hide();
  }
}

std::string TApplication::TitleFromPath(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  const std::size_t first = Utf8SequenceLength(name);
  return std::string(name.substr(0, first)) + LowerCase(name.substr(first));
}

bool TApplication::NeedsFullStop(std::string_view message) {
  return !message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.');
}

std::string TApplication::ErrorText(std::string_view message) {
  std::string text(message);
  if (NeedsFullStop(text)) text.push_back('.');
  return text;
}

const char* TApplication::MessageOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return error.what();
}

void TApplication::ShowException(const std::exception& error) noexcept {
  try {
    backend_.ShowErrorBox(title_, ErrorText(MessageOf(error)));
  } catch (...) {
    // No box could be shown, as a rule for want of memory: the text goes to standard error, which
    // needs none, and the loop goes on; the next error tries a box again.
    const char* message = MessageOf(error);
    std::fprintf(stderr, "%s: %s%s (no error box could be shown)\n", title_.c_str(), message, NeedsFullStop(message) ? "." : "");
  }
}

bool TApplication::DispatchTicks(Millis slice_end) {
  const Clock& clock = timers_.TimeSource();
  Millis now = clock.Now();
  // Ticks due shortly after the one the loop woke for go along with it, in this slice, where each
  // would have woken the loop once more; with none due, none goes early.
  std::optional<Millis> along = timers_.NextDue();
  if (along && *along > now) along.reset();
  // At least one tick is delivered per call, however late the slice starts.
  while (!terminated_) {
    TTimer* timer = timers_.PopDue(now, along);
    if (timer == nullptr) return false;
    // The timer is re-armed before its handler runs, so a handler may stop, restart or free any
    // timer, its own included.
    RunHandler([timer] { timer->Tick(); });
    now = clock.Now();
    if (now >= slice_end) break;
  }
  if (terminated_) return false;
  const auto next = timers_.NextDue();
  return next && *next <= now;
}

bool TApplication::RunTickSlice() {
  if (terminated_) return false;
  const bool more = DispatchTicks(timers_.TimeSource().Now() + kTickSlice);
  if (terminated_) return false;
  for (TForm* form : forms_) {
    if (FormWindow* window = form->Window()) window->Flush();
  }
  return more;
}

std::optional<Millis> TApplication::NextTickDelay() const {
  const std::optional<Millis> next = timers_.NextDue();
  if (!next) return std::nullopt;
  return std::max(Millis(0), *next - timers_.TimeSource().Now());
}

namespace {

// The last resort: one line on standard error, which needs no memory and is there for whoever
// started the program from a terminal or a script, then the box, where it can be made (as a rule
// it cannot for want of memory). This runs inside a catch handler, from which a second exception
// would abort the program.
void ShowFatalError(Backend& backend, const char* message) noexcept {
  static constexpr char kTitle[] = "Application Error";
  std::fprintf(stderr, "%s: %s%s\n", kTitle, message, TApplication::NeedsFullStop(message) ? "." : "");
  std::fflush(stderr);
  try {
    backend.ShowFatalErrorBox(kTitle, TApplication::ErrorText(message));
  } catch (...) {
  }
}

}  // namespace

int RunApplication(Backend& backend, const Clock& clock, std::string_view executable_path, void (*entry)(),
                   std::size_t timer_capacity) {
  const auto application = std::make_unique<TApplication>(backend, clock, executable_path, timer_capacity);
  try {
    entry();
  } catch (const std::exception& error) {
    ShowFatalError(backend, TApplication::MessageOf(error));
    return 1;
  } catch (...) {
    ShowFatalError(backend, "Unknown error");
    return 1;
  }
  return 0;
}
