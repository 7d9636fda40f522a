#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>

// The message boxes on the screen, in the order Qt lists its top-level windows.
inline QList<QMessageBox*> OpenBoxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) boxes.append(box);
  }
  return boxes;
}
