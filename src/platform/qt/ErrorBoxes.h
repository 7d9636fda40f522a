#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class QMessageBox;
class QWidget;

namespace qt_backend {

// The error boxes of the application. A box is shown without a nested loop of its own, so that the
// timers go on and any number of boxes can stack up, each new one on top.
//
// While a box is open, only the newest box takes input: clicks and keys meant for a form or an
// older box are dropped. The boxes are not modal to Qt, because Qt drops the window manager's close
// requests to a window that a modal one blocks, and closing the main form must always end the
// program.
class ErrorBoxes final : public QObject {
 public:
  // Enough that a user never meets it: errors that come now and then each get a box of their own.
  // A storm of refused timers opens ten boxes a second at about 100 KiB each, which would run the
  // machine out of memory in hours; from this many on, an error is counted into the newest box that
  // shows the same message, so a storm costs no more than this many boxes.
  static constexpr std::size_t kMaxOpen = 100;

  // Shows a box over parent, which frees it if it is still open when parent goes; or counts the
  // error into an open box. Throws std::bad_alloc, and leaves Qt alone, while memory is short.
  void Show(QWidget* parent, const QString& title, const QString& text);

  std::size_t OpenCount() const { return open_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Open {
    QMessageBox* box;
    QString title;
    QString text;
    std::int64_t repeats;
  };

  void Forget(const QMessageBox* box);

  std::vector<Open> open_;  // oldest first
};

// The text of a box that stands for repeats of its error as well: "Not enough timers available.
// (and 1,234 more)".
QString WithRepeats(const QString& text, std::int64_t repeats);

}  // namespace qt_backend
