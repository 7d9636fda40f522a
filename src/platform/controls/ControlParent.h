#pragma once

#include <cstddef>
#include <vector>

#include "Graphics.h"

class Canvas;
class FormWindow;
class TControl;

// What a control needs of its parent: the list of its children, in the order in which they joined,
// the parent's repainting of a part of its client area, the font its children take while
// ParentFont is set, and the window their widgets live in. A form is one; any other control that
// holds controls would be another.
class ControlParent {
 public:
  // The controls that have this parent, in the order in which they joined.
  const std::vector<TControl*>& Controls() const { return controls_; }
  // How often the list has changed: whoever keeps an index into it takes stock again when this
  // has moved, so that what it kept never outlives a control that left.
  std::size_t ControlsChanges() const { return changes_; }

  // Repaints a part of the client area, in client coordinates, where the windowless children are
  // drawn.
  virtual void InvalidateRect(const TRect& rect) = 0;
  // The font of the children that take their parent's, and the colour they are painted on.
  virtual const TFont& ChildFont() const = 0;
  virtual TColor ChildColor() const = 0;
  // The window in which the children's widgets live; null while there is none.
  virtual FormWindow* Window() const = 0;

  // Called by TControl::SetParent before a control joins: a parent may give it its place there.
  virtual void PlaceJoining(TControl& /*control*/) {}
  // The parent's half of TControl::SetParent, which alone calls these: the control joins the end
  // of the list, or leaves it and its bounds are repainted.
  void InsertControl(TControl* control) {
    controls_.push_back(control);
    ++changes_;
  }
  void RemoveControl(TControl* control, const TRect& bounds);
  // While the parent is on its way out, a control that lets go of it neither searches the list nor
  // repaints (see ReleaseControls).
  bool Releasing() const { return releasing_; }

  // Paints the windowless children that are shown and meet the part being repainted, in the order
  // of the list, so that a newer one lies over an older.
  void PaintControls(Canvas& canvas) const;

 protected:
  ControlParent() = default;
  ~ControlParent() = default;
  ControlParent(const ControlParent&) = delete;
  ControlParent& operator=(const ControlParent&) = delete;

  // Empties the list at once, for a parent on its way out; the caller tells each control it
  // returns with SetParent(nullptr).
  std::vector<TControl*> ReleaseControls();

 private:
  std::vector<TControl*> controls_;
  std::size_t changes_ = 0;
  bool releasing_ = false;
};
