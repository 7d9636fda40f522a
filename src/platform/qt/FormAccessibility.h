#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QWidget;
class TControl;
class TForm;

namespace qt_backend {

// What assistive technology sees of a form's window: the window with its real widgets (the check
// box), and after them the windowless controls that the form paints, as static texts in the order
// in which it paints them. Their interfaces are made when a reader first asks for them.
class FormAccessible final : public QAccessibleWidget {
 public:
  FormAccessible(QWidget* window, const TForm& form);
  ~FormAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  // The interface of a windowless control of the form; position is where it stands in the form's
  // list of controls.
  QAccessibleInterface* PaintedChild(const TControl& control, std::size_t position) const;

  const TForm& Form() const { return form_; }
  QWidget* Window() const { return widget(); }

 private:
  // The position in the form's list of controls of its windowless control number `number`, or -1.
  std::ptrdiff_t PaintedPosition(int number) const;
  // Notes where the windowed controls stand, when the list has changed since last time.
  void IndexWindowed(bool force) const;
  int WindowedBefore(std::size_t position) const;

  const TForm& form_;
  mutable std::vector<std::size_t> windowed_;  // positions of the windowed controls, ascending
  mutable std::size_t indexed_size_ = SIZE_MAX;
  mutable std::unordered_map<const TControl*, QAccessible::Id> children_;
};

// Makes a form's window known to assistive technology while one is listening, and tells it when a
// control of the form's stored layout (such as a status line) changes its caption, at most
// kAnnouncementsPerSecond times a second. Controls made at run time can be thousands that all
// change at once: they are read when a reader asks, and never announced. While accessibility is
// off it does nothing at all: no timer, no work on any caption change.
class FormAccessibility final : public QAccessible::ActivationObserver {
 public:
  static constexpr int kAnnouncementsPerSecond = 4;
  // The object name of the timer, a child of the window while accessibility is active.
  static constexpr const char* kTimerName = "accessibility announcements";

  FormAccessibility(QWidget& window, const TForm& form);
  ~FormAccessibility() override;
  FormAccessibility(const FormAccessibility&) = delete;
  FormAccessibility& operator=(const FormAccessibility&) = delete;

  void accessibilityActiveChanged(bool active) override;

 private:
  void AnnounceChanges();

  QWidget& window_;
  const TForm& form_;
  std::unique_ptr<QTimer> timer_;  // exists only while accessibility is active
  std::vector<std::pair<const TControl*, std::string>> announced_;  // the captions last told
};

}  // namespace qt_backend
