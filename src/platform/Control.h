#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Component.h"
#include "Graphics.h"
#include "String.h"

class TForm;
struct StoredProperty;

// A visible element of a form. The owner decides how long a control lives; the parent decides where
// it is drawn. A windowless control is painted by its parent; a windowed one has a widget of its own.
class TControl : public TComponent {
 protected:
  struct Cold : TComponent::Cold {
    // In this order the fields pack without gaps (the first ones fill the base's tail).
    bool visible : 1 = true;
    bool auto_size : 1 = true;  // a label's AutoSize, kept here where it costs no padding
    // The control's own font, as its number in the table of fonts; 0 while it uses its parent's.
    std::uint16_t own_font = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    TForm* parent = nullptr;
    String caption;
  };

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TForm* Parent() const { return cold().parent; }
  void SetParent(TForm* parent);

  std::int32_t Left() const { return cold().left; }
  std::int32_t Top() const { return cold().top; }
  std::int32_t Width() const { return cold().width; }
  std::int32_t Height() const { return cold().height; }
  void SetLeft(std::int32_t left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(std::int32_t top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(std::int32_t width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(std::int32_t height) { SetBounds(Left(), Top(), Width(), height); }
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  // The bounds in the parent's client area, clipped to the 32-bit range.
  TRect BoundsRect() const;

  bool Visible() const { return cold().visible; }
  void SetVisible(bool visible);

  std::string_view Caption() const { return cold().caption.view(); }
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
  bool ParentFont() const { return cold().own_font == 0; }
  void SetParentFont(bool parent_font);

  virtual bool Windowed() const { return false; }

  // Sets a property read from a stored layout, from the table in Control.cpp; false when a control has no
  // property of that path.
  static bool SetStoredProperty(TControl& control, const StoredProperty& property, TForm& form);

  // Called once the stored layout that created the control has been read.
  virtual void Loaded() {}
  // Called when the font the control draws with has changed.
  virtual void FontChanged() {}

 protected:
  virtual void CaptionChanged() {}
  virtual void ParentChanged() {}
  virtual void VisibleChanged() {}
  virtual void BoundsChanged() {}
  // Repaints part of the parent, for a windowless control that is shown.
  void InvalidateOnParent(const TRect& rect) const;
  void NameChanged(std::string_view old_name) override;
  Cold& cold() const { return static_cast<Cold&>(TComponent::cold()); }

 private:
  friend class TForm;  // clears the parent when it frees its controls
};
