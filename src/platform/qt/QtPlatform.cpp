#include "QtPlatform.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>

#include "CheckBoxWidget.h"
#include "FormWidget.h"
#include "TickPump.h"
#include "platform/Application.h"

namespace qt {
namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtBackend::QtBackend() = default;
QtBackend::~QtBackend() = default;

std::unique_ptr<FormWindow> QtBackend::CreateFormWindow(TForm& form) {
  if (!frame_) frame_ = QueryFrameExtents();
  auto window = std::make_unique<FormWidget>(form, fonts_, *frame_);
  if (!main_window_) main_window_ = window.get();
  return window;
}

std::unique_ptr<ControlWidget> QtBackend::CreateCheckBox(TCheckBox& check_box, FormWindow& parent) {
  return std::make_unique<CheckBoxWidget>(check_box, static_cast<FormWidget*>(&parent));
}

void QtBackend::ShowErrorBox(std::string_view title, std::string_view text) {
  // Shown without a nested loop of its own, so that any number of boxes can stack up while the
  // timers go on; application-modal, so the forms take no input while one is open.
  // Parented to the main window, so that boxes still open when it goes are freed with it.
  auto* box = new QMessageBox(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok,
                              main_window_.data());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
}

void QtBackend::ShowFatalErrorBox(std::string_view title, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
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
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
  if (QStyle* style = QStyleFactory::create("Fusion")) {
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
  }
  QApplication::setFont(FontCache::ToQFont(TFont{}));
  app.setWindowIcon(QIcon(":/satovi/satovi.png"));
  // Closing the main form ends the program through the application object, not through Qt.
  app.setQuitOnLastWindowClosed(false);
}

int RunProgram(int argc, char* argv[], void (*entry)()) {
  QApplication app(argc, argv);
  ConfigureQt(app);
  QtBackend backend;
  SteadyClock clock;
  return RunApplication(backend, clock, QCoreApplication::applicationFilePath().toStdString(), entry);
}

}  // namespace qt
