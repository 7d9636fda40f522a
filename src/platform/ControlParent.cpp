/*
 * Takes one control out of a parent's list, or hands the whole list to the caller and leaves it
 * empty.
 */
#include "ControlParent.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

void ControlParent::RemoveControl(TControl* control, const TRect& bounds) {
  // Searched from the back, where the newest controls are.
  auto it = std::find(controls_.rbegin(), controls_.rend(), control);
  assert(it != controls_.rend());
  InvalidateRect(bounds);
  // A reverse iterator's base() lies one past its element, hence the step first.
  controls_.erase(std::next(it).base());
}

std::vector<TControl*> ControlParent::ReleaseControls() {
  releasing_ = true;
  return std::exchange(controls_, {});
}
