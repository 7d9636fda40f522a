#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/Component.h"
#include "Graphics.h"
#include "platform/objects/String.h"

class Canvas;
class ControlParent;
class StoredHandlers;
struct StoredPath;
struct StoredProperty;
template <class T>
struct PropertyRow;

// A visible element of a form. The owner decides how long a control lives; the parent decides where
// it is drawn. A windowless control is painted by its parent; a windowed one has a widget of its own.
class TControl : public TComponent {
 protected:
  // A subclass with state of its own derives its part from this one and passes it to the
  // constructor below.
  struct Fields : TComponent::Fields {
    // In this order the fields pack without gaps (the first ones fill the base's tail) and take
    // all of the part's 64 bytes: a field that a subclass's part adds begins at byte 64 and makes
    // the part 72 bytes. A subclass's flags cost nothing in the seven bits beside Visible, which are
    // the subclass's to name.
    bool visible : 1 = true;
    std::uint8_t class_flags : 7 = 0;
    // The control's own font, as its number in the table of fonts; 0 while it uses its parent's.
    std::uint16_t own_font = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ControlParent* parent = nullptr;
    String caption;

    bool ClassFlag(std::uint8_t flag) const { return (class_flags & flag) != 0; }
    void SetClassFlag(std::uint8_t flag, bool on) {
      class_flags = (on ? class_flags | flag : class_flags & ~flag) & 0x7f;
    }
  };

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  ControlParent* Parent() const { return fields().parent; }
  void SetParent(ControlParent* parent);

  std::int32_t Left() const { return fields().left; }
  std::int32_t Top() const { return fields().top; }
  std::int32_t Width() const { return fields().width; }
  std::int32_t Height() const { return fields().height; }
  void SetLeft(std::int32_t left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(std::int32_t top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(std::int32_t width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(std::int32_t height) { SetBounds(Left(), Top(), Width(), height); }
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  // The bounds in the parent's client area, clipped to the 32-bit range.
  TRect BoundsRect() const;

  bool Visible() const { return fields().visible; }
  void SetVisible(bool visible);

  std::string_view Caption() const { return fields().caption.view(); }
  void SetCaption(std::string_view caption);

  // The font the control draws with: its own, or its parent's while ParentFont is set.
  const TFont& Font() const;
  // Gives the control a font of its own, which clears ParentFont.
  void SetFont(const TFont& font);
  // Changes one part of the control's font: change(font) edits a copy, which becomes its own.
  template <class Change>
  void ChangeFont(Change change) {
    TFont font = Font();
    change(font);
    SetFont(font);
  }
  bool ParentFont() const { return fields().own_font == 0; }
  void SetParentFont(bool parent_font);

  virtual bool Windowed() const { return false; }
  // Paints a windowless control on its parent's canvas, within its bounds; its parent calls it for
  // a shown control whose bounds meet the part being repainted. A windowed control paints itself.
  virtual void Paint(Canvas& /*canvas*/) const {}

  // The properties a stored layout may set on every control (PropertyTable.h), and the setting of
  // one: false when a control has no property of that path.
  static std::span<const PropertyRow<TControl>> StoredProperties();
  static bool SetStoredProperty(TControl& control, const StoredProperty& property, const StoredHandlers& handlers);
  // Where each row of the tables that SetStoredProperty looks through lies, this class's first.
  static void StoredPaths(std::vector<StoredPath>& paths);

  // Called once the stored layout that created the control has been read.
  virtual void Loaded() {}
  // Called when the font the control draws with has changed.
  virtual void FontChanged() {}

 protected:
  // A class with a part of its own passes it here (see TLabel).
  TControl(TComponent* owner, FieldsPtr fields);

  virtual void CaptionChanged() {}
  virtual void ParentChanged() {}
  virtual void VisibleChanged() {}
  virtual void BoundsChanged() {}
  // Repaints part of the parent, for a windowless control that is shown.
  void InvalidateOnParent(const TRect& rect) const;
  void NameChanged(std::string_view old_name) override;
  Fields& fields() const { return static_cast<Fields&>(TComponent::fields()); }
};
