#pragma once

#include <QAccessibleTextInterface>
#include <QFont>
#include <QRect>
#include <QString>
#include <string_view>

namespace qt_backend {

// The text interface of an object that shows one line of text, drawn by its form: a reader reads
// it, never selects or edits it, and finds its characters by their places. The object says which
// line, where it lies (its left, top and height), in which font and in which language.
class AccessibleLineText : public QAccessibleTextInterface {
 public:
  void selection(int /*index*/, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int /*start*/, int /*end*/) override {}
  void removeSelection(int /*index*/) override {}
  void setSelection(int /*index*/, int /*start*/, int /*end*/) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int /*position*/) override {}
  QString text(int start, int end) const override;
  int characterCount() const override { return static_cast<int>(LineText().size()); }
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int /*start*/, int /*end*/) override {}
  // One run over the whole line, in its language, from which a reader picks its voice.
  QString attributes(int offset, int* start, int* end) const override;

 protected:
  virtual QString LineText() const = 0;
  virtual QRect LineBounds() const = 0;
  virtual QFont LineFont() const = 0;
  virtual std::string_view LineLanguage() const = 0;
};

}  // namespace qt_backend
