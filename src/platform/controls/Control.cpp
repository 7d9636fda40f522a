#include "Control.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <utility>

#include "ControlParent.h"
#include "platform/objects/Exceptions.h"
#include "platform/layout/PropertyTable.h"

namespace {

std::int32_t ClampedSum(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Fonts are few and, once made, never change, so controls share them by number: a control then
// costs two bytes for its font rather than a pointer. Number 0 stands for "the parent's".
std::vector<std::unique_ptr<const TFont>>& Fonts() {
  static std::vector<std::unique_ptr<const TFont>> fonts;
  return fonts;
}

std::uint16_t FontNumber(const TFont& font) {
  auto& fonts = Fonts();
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (*fonts[i] == font) return static_cast<std::uint16_t>(i + 1);
  }
  if (fonts.size() >= UINT16_MAX) throw EOutOfResources("Too many fonts");
  fonts.push_back(std::make_unique<const TFont>(font));
  return static_cast<std::uint16_t>(fonts.size());
}

const TFont& DefaultFont() {
  static const TFont font;
  return font;
}

// A row for one part of the font: the control gets a font of its own with that part changed.
template <class Value, Value TFont::*Part, class Read = Value>
constexpr PropertyRow<TControl> FontProperty(std::string_view path) {
  return {path, [](TControl& control, const StoredProperty& property, const StoredHandlers& handlers) {
            const Read value = StoredValueAs<Read>(property, handlers);
            control.ChangeFont([&](TFont& font) { font.*Part = Value(value); });
          }};
}

}  // namespace

TControl::TControl(TComponent* owner) : TControl(owner, MakeFields<Fields>()) {}

TControl::TControl(TComponent* owner, FieldsPtr fields) : TComponent(owner, std::move(fields)) {
  static_assert(sizeof(Fields) == 64, "a control's field part packs without gaps");
}

TControl::~TControl() {
  if (fields().parent != nullptr) fields().parent->RemoveControl(this, BoundsRect());
}

void TControl::SetParent(ControlParent* parent) {
  if (parent == fields().parent) return;
  if (fields().parent != nullptr && fields().parent->Releasing()) {
    // The parent is on its way out and has let go of its list already: nothing is left to repaint.
    fields().parent = nullptr;
    if (parent == nullptr) return;
  }
  if (fields().parent != nullptr) {
    InvalidateOnParent(BoundsRect());
    std::exchange(fields().parent, nullptr)->RemoveControl(this, BoundsRect());
  }
  // Joining the new parent's list may fail; the control takes the parent only once it is in it.
  if (parent != nullptr) {
    parent->PlaceJoining(*this);
    parent->InsertControl(this);
  }
  fields().parent = parent;
  ParentChanged();
  if (fields().own_font == 0) FontChanged();
  InvalidateOnParent(BoundsRect());
}

void TControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  Fields& c = fields();
  if (left == c.left && top == c.top && width == c.width && height == c.height) return;
  InvalidateOnParent(BoundsRect());
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  InvalidateOnParent(BoundsRect());
  BoundsChanged();
}

TRect TControl::BoundsRect() const {
  const Fields& c = fields();
  return {c.left, c.top, ClampedSum(c.left, c.width), ClampedSum(c.top, c.height)};
}

void TControl::SetVisible(bool visible) {
  if (visible == fields().visible) return;
  if (!visible) InvalidateOnParent(BoundsRect());
  fields().visible = visible;
  if (visible) InvalidateOnParent(BoundsRect());
  VisibleChanged();
}

void TControl::SetCaption(std::string_view caption) {
  if (caption == fields().caption.view()) return;
  fields().caption.assign(caption);
  CaptionChanged();
}

const TFont& TControl::Font() const {
  if (fields().own_font != 0) return *Fonts()[fields().own_font - 1];
  if (fields().parent != nullptr) return fields().parent->ChildFont();
  return DefaultFont();
}

void TControl::SetFont(const TFont& font) {
  fields().own_font = FontNumber(font);
  FontChanged();
}

void TControl::SetParentFont(bool parent_font) {
  if (parent_font == ParentFont()) return;
  fields().own_font = parent_font ? 0 : FontNumber(Font());
  FontChanged();
}

void TControl::InvalidateOnParent(const TRect& rect) const {
  const Fields& c = fields();
  if (c.parent != nullptr && c.visible && !Windowed()) c.parent->InvalidateRect(rect);
}

void TControl::NameChanged(std::string_view old_name) {
  // A control that still shows its name as its caption follows a rename; a control read from a
  // stored layout gets its caption from there.
  const bool loading = Owner() != nullptr && Owner()->Loading();
  if (!loading && fields().caption.view() == old_name) SetCaption(Name());
}

std::span<const PropertyRow<TControl>> TControl::StoredProperties() {
  static constexpr PropertyRow<TControl> kProperties[] = {
      Property<&TControl::SetLeft>("Left"),
      Property<&TControl::SetTop>("Top"),
      Property<&TControl::SetWidth>("Width"),
      Property<&TControl::SetHeight>("Height"),
      Property<&TControl::SetCaption>("Caption"),
      Property<&TControl::SetVisible>("Visible"),
      Property<&TControl::SetParentFont>("ParentFont"),
      FontProperty<TFontCharset, &TFont::charset>("Font.Charset"),
      FontProperty<TColor, &TFont::color>("Font.Color"),
      FontProperty<std::int32_t, &TFont::height>("Font.Height"),
      FontProperty<std::string, &TFont::name, std::string_view>("Font.Name"),
      FontProperty<TFontStyles, &TFont::style>("Font.Style"),
  };
  return kProperties;
}

void TControl::StoredPaths(std::vector<StoredPath>& paths) {
  AppendStoredPaths("TControl", StoredProperties(), paths);
}

bool TControl::SetStoredProperty(TControl& control, const StoredProperty& property, const StoredHandlers& handlers) {
  return SetFromTable(StoredProperties(), control, property, handlers);
}
