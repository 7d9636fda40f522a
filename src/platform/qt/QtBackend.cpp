#include "QtBackend.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <fcntl.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "NativeCheckBox.h"
#include "CloseOnSignal.h"
#include "Display.h"
#include "NativeFormWindow.h"
#include "PlatformFailureExit.h"
#include "ResourceLimits.h"
#include "TickPump.h"
#include "ToQString.h"
#include "platform/application/Application.h"
#include "platform/application/CommandLine.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/objects/Exceptions.h"
#include "platform/application/Program.h"

// The program's icon lives in this library; the linker would leave it out of the program unless
// something refers to it.
static void InitResources() { Q_INIT_RESOURCE(satovi); }

namespace qt_backend {

QtBackend::QtBackend(bool accessibility_forced_on) : accessibility_(accessibility_forced_on) {}
QtBackend::~QtBackend() = default;

std::chrono::nanoseconds QtBackend::ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::unique_ptr<FormWindow> QtBackend::CreateFormWindow(TForm& form) {
  if (!frame_) frame_ = QueryFrameExtents();
  auto window = std::make_unique<NativeFormWindow>(form, fonts_, *frame_, accessibility_);
  // Where a desktop labels a window by its icon name (a minimised window, a task list), it shows
  // the application's title, as the program's taskbar button does.
  if (Application != nullptr) window->setWindowIconText(ToQString(Application->Title()));
  if (!destroy_watcher_) {
    // The main form's window (the first) destroyed from outside ends the program as a lost display
    // does.
    destroy_watcher_ = std::make_unique<DestroyWatcher>(*window, [this] {
      main_window_destroyed_ = true;
      if (Application != nullptr) Application->Terminate();
    });
  }
  return window;
}

std::unique_ptr<ControlWidget> QtBackend::CreateWidget(std::string_view kind, TWindowedControl& control, FormWindow& parent) {
  auto* window = static_cast<NativeFormWindow*>(&parent);
  if (kind == TCheckBox::kWidgetKind) return std::make_unique<NativeCheckBox>(static_cast<TCheckBox&>(control), window);
  throw EComponentError("No widget of kind " + std::string(kind));
}

void QtBackend::ShowErrorBox(std::string_view title, std::string_view text) {
  // Over the main form's window, so that boxes still open when it goes are freed with it.
  TForm* main_form = Application != nullptr ? Application->MainForm() : nullptr;
  boxes_.Show(main_form != nullptr ? static_cast<NativeFormWindow*>(main_form->Window()) : nullptr, title, text);
}

void QtBackend::ShowFatalErrorBox(std::string_view title, std::string_view text) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok);
  box.exec();
}

void QtBackend::RunLoop(TApplication& application) {
  if (quit_requested_) return;
  pump_ = std::make_unique<TickPump>(application);
  pump_->Arm();
  QApplication::exec();
  pump_.reset();
}

void QtBackend::Quit() {
  quit_requested_ = true;
  // exit() rather than quit(): quit() is cancelled when a window refuses to close.
  QCoreApplication::exit(0);
}

void ConfigureQt(QApplication& app) {
  QFont::insertSubstitution("MS Sans Serif", kLayoutFace);
  if (QStyle* style = QStyleFactory::create("Fusion")) {
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
  }
  QApplication::setFont(FontCache::ToQFont(TFont{}));
  InitResources();
  // Read now, while memory is plentiful, rather than when the first window needs it.
  app.setWindowIcon(QIcon(QPixmap(":/satovi/satovi.png")));
  // Closing the main form ends the program through the application object, not through Qt.
  app.setQuitOnLastWindowClosed(false);
}

namespace {

// The executable's file name; the layer makes the title of it.
std::string ExecutableName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

}  // namespace

int RunProcess(int argc, char* argv[], void (*entry)(), std::size_t timer_capacity) {
  // Standard error may be a pipe whose reader has ended: what is written there is lost, and the
  // program goes on rather than being killed by its first line.
  std::signal(SIGPIPE, SIG_IGN);
  {
    // Before the descriptors below are made good: --help on a closed output fails as it should.
    StandardStreams streams;
    if (const std::optional<int> code = HandleCommandLine(argc, argv, streams)) return *code;
  }
  // A standard descriptor closed by the starter (2>&-) would be taken by the next file opened, the X
  // connection say, and a line for standard error would go into it: each closed one is /dev/null.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);  // the lowest free: fd
  }
  const char* program = argc > 0 ? argv[0] : "";
  if (const std::string problem = PrepareDisplay(); !problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    return 1;
  }
  if (const std::string problem = CheckAddressSpace(); !problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    return 1;
  }
  // From here on Qt starts its threads: the X event reader, the D-Bus connection.
  const ThreadFailureExit thread_failure(program);
  const bool accessibility_forced_on = AccessibilitySwitch::KeepQtBridgeOn();
  int qt_argc = argc > 0 ? 1 : 0;
  char* qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  std::optional<QApplication> qt_app;
  {
    const PlatformFailureExit platform_failure(program);
    qt_app.emplace(qt_argc, qt_argv);
  }
  // A platform that starts without a screen (linuxfb without a framebuffer) would abort at the
  // first window.
  if (QGuiApplication::primaryScreen() == nullptr) {
    std::fprintf(stderr, "%s: cannot start on the Qt platform \"%s\" (QT_QPA_PLATFORM): it has no screen to open a window on\n",
                 program, qgetenv("QT_QPA_PLATFORM").constData());
    return 1;
  }
  QApplication& app = *qt_app;
  ConfigureQt(app);
  const std::string path = ExecutableName();
  // On X11 the class of a window (WM_CLASS) is the program's name as desktops show it, by convention
  // with a capital first letter: taskbars and desktop entries group and label windows by it. Qt
  // takes it from the application's name when it makes the first window.
  QString window_class = ToQString(TApplication::TitleFromPath(path));
  if (!window_class.isEmpty()) window_class[0] = window_class[0].toUpper();
  QCoreApplication::setApplicationName(window_class);
  CloseOnSignal close_on_signal;
  QtBackend backend(accessibility_forced_on);
  SteadyClock clock;
  const int code = RunApplication(backend, clock, path, entry, timer_capacity);
  if (backend.MainWindowDestroyed()) {
    std::fprintf(stderr, "%s: the window was destroyed by another program\n", program);
    return 1;
  }
  // Closed by a signal: the exit code says so as a shell does for a process the signal ended
  // (128 + its number), so that scripts can tell an interrupted run from one the user closed.
  if (code == 0 && CloseOnSignal::Received() != 0) return 128 + CloseOnSignal::Received();
  return code;
}

}  // namespace qt_backend

int RunProcess(int argc, char* argv[], void (*entry)(), std::size_t timer_capacity) {
  return qt_backend::RunProcess(argc, argv, entry, timer_capacity);
}
