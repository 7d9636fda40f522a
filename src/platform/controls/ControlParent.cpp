/*
 * Takes children off the list, one or all at once, and paints the windowless ones from it.
 */
#include "ControlParent.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

#include "Canvas.h"
#include "Control.h"

void ControlParent::RemoveControl(TControl* control, const TRect& bounds) {
  // Searched from the back, where the newest controls are.
  auto it = std::find(controls_.rbegin(), controls_.rend(), control);
  assert(it != controls_.rend());
  InvalidateRect(bounds);
  // A reverse iterator's base lies one past its element, hence the step: for the last of three
  // controls, base() is the end and next(it).base() is index 2.
  controls_.erase(std::next(it).base());
  ++changes_;
}

std::vector<TControl*> ControlParent::ReleaseControls() {
  releasing_ = true;
  ++changes_;
  return std::exchange(controls_, {});
}

void ControlParent::PaintControls(Canvas& canvas) const {
  for (const TControl* control : controls_) {
    if (control->Windowed() || !control->Visible()) continue;
    if (!canvas.Meets(control->BoundsRect())) continue;
    control->Paint(canvas);
  }
}
