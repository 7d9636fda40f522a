#pragma once

#include <cstdint>

class Figures;
class QWidget;
class Watcher;
namespace qt_backend {
class AccessibilitySwitch;
}

// Plays a screen reader for a run of the real form: switches Qt's accessibility and the desktop's
// switch on, as a reader's arrival does, counts what the form announces inside the measuring
// window, and reads the whole window once in the middle of it (every object's role, name,
// description and place: the tree, and each label found by a hit test at its place), as a reader
// that reviews the window and points at each number does.
class ScreenReader {
 public:
  ScreenReader(QWidget& window, const Watcher& watcher, qt_backend::AccessibilitySwitch& desktop);
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Arms the read of the tree; call just before the loop runs.
  void Start();
  // Checks what was read and announced, and sets the figures.
  void SetFigures(Figures& figures, int labels_at_least) const;

 private:
  void ReadTree();

  QWidget& window_;
  const Watcher& watcher_;
  qt_backend::AccessibilitySwitch& desktop_;
  std::int64_t tree_ns_ = 0;
  long tree_bytes_ = 0;
  int tree_children_ = 0;
  int tree_labels_ = 0;
};
