#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <string_view>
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
//
// How many boxes a storm of errors may open, and when an error is counted into an open box instead,
// is the layer's ErrorStorm; a box with its window takes about 100 KiB here.
class ErrorBoxes final : public QObject {
 public:
  // Shows a box over parent, which frees it if it is still open when parent goes; or counts the
  // error into an open box. The title and text are UTF-8. Throws std::bad_alloc, and leaves Qt
  // alone, while memory is short.
  void Show(QWidget* parent, std::string_view title, std::string_view text);

  std::size_t OpenCount() const { return open_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Open {
    QMessageBox* box;
    std::string title;
    std::string text;
    std::int64_t repeats;
  };

  void Forget(const QMessageBox* box);

  std::vector<Open> open_;  // oldest first
};

}  // namespace qt_backend
