#pragma once

#include <QAccessible>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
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
//
// A screen reader hears a storm's first box, then its count: while more than one box is open, what
// the boxes other than the oldest tell assistive technology (each opening, taking the focus) is
// held back, and a counted box shows its new count, which is told, at most once every
// ErrorStorm::kCountShownEveryMs. Once the user answers a box, the box that takes the focus is the
// one told of.
class ErrorBoxes final : public QObject {
 public:
  ErrorBoxes() = default;
  ~ErrorBoxes() override { Quiet(false); }
  ErrorBoxes(const ErrorBoxes&) = delete;
  ErrorBoxes& operator=(const ErrorBoxes&) = delete;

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
    std::int64_t shown_repeats;
  };

  void Forget(const QMessageBox* box);
  void ShowCounts();
  // Whether assistive technology hears of the box's window now.
  bool Quieted(const QObject* object) const;
  void Quiet(bool on);
  static void PassOn(QAccessibleEvent* event);

  std::vector<Open> open_;  // oldest first
  QElapsedTimer counts_shown_;  // since a count was last shown
  QTimer show_counts_;  // shows the counts that came since, once their time is up
  bool quiet_ = false;
  const QMessageBox* told_ = nullptr;  // the box a reader is told of; null: the oldest
  bool making_ = false;  // a further box is being made
  bool telling_count_ = false;  // a counted box is being given its new count
  QAccessible::UpdateHandler passed_to_ = nullptr;  // the handler before, if any
  static ErrorBoxes* quieting_;
};

}  // namespace qt_backend
