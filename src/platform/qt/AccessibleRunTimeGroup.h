#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QElapsedTimer>
#include <string_view>

class QWidget;
class TForm;

#include "AccessibleLineText.h"

namespace qt_backend {

class AccessibleForm;

// The windowless controls that the form's program makes at run time, as one panel among the
// form's children that a reader reads as one object: its name says how many there are and what
// they show (FormAccessibility::GroupName). It lists no children, so that what a screen reader
// walks to review the window stays a handful of objects however many labels there are: Orca's
// flat review asks every child of every object it meets for its text and place, a few
// milliseconds each, and holds every key meanwhile. Having no children, the panel is also what a
// hit test finds over any of its labels, with nothing inside it, so that an object found by its
// place is always one found by walking, at the index it says.
class AccessibleRunTimeGroup final : public QAccessibleInterface, public AccessibleLineText {
 public:
  AccessibleRunTimeGroup(AccessibleForm& form_window, QWidget& window, const TForm& form);
  AccessibleRunTimeGroup(const AccessibleRunTimeGroup&) = delete;
  AccessibleRunTimeGroup& operator=(const AccessibleRunTimeGroup&) = delete;

  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  using AccessibleLineText::text;

  // AccessibleLineText: its name, in the language of the words a reader is given (which a reader
  // picks its voice by), on one line at the group's top left.
  QString LineText() const override { return TextName(); }
  QRect LineBounds() const override;
  QFont LineFont() const override;
  std::string_view LineLanguage() const override;

  // The name a reader reads, with the group's summary.
  QString Name() const;

 private:
  // The name, read again only when the last reading is older than a reader's run of requests.
  QString TextName() const;

  AccessibleForm& form_window_;
  QWidget& window_;
  const TForm& form_;
  // The name reads every label: a reader's requests for its text in one go share one reading.
  mutable QString name_;
  mutable QElapsedTimer name_read_;
};

}  // namespace qt_backend
