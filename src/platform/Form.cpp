#include "Form.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "FormReader.h"
#include "ProgramServices.h"
#include "PropertyTable.h"
#include "RunTime.h"

TForm::TForm(TComponent* owner, const TFormClass& form_class)
    : TControl(owner),
      form_class_(form_class),
      window_(RequiredServices("TForm").GetBackend().CreateFormWindow(*this)) {
  SetParentFont(false);
}

TForm::~TForm() {
  // The controls go first, then every other owned component (the timers) newest first; the window
  // goes last, after the widgets that live in it. Every control is let go of before any is freed, so
  // that none searches the list on its way out, not even one freed by a sibling's destructor.
  for (TControl* control : std::exchange(controls_, {})) control->cold().parent = nullptr;
  DestroyComponentsWhere([](TComponent* component) { return dynamic_cast<TControl*>(component) != nullptr; });
  DestroyComponents();
  window_.reset();
}

void TForm::Create() {
  SetLoading(true);
  try {
    ReadForm(*this, form_class_.layout);
  } catch (...) {
    SetLoading(false);
    throw;
  }
  Loaded();
  SetLoading(false);
  if (on_create_) on_create_(this);
}

void TForm::Loaded() {
  // The stored values are scaled first, so that a label sizes itself to its caption in its scaled
  // font, not the other way round.
  TextMetrics& metrics = RequiredServices("TForm").GetBackend().Metrics();
  const int screen_ppi = metrics.ScreenPixelsPerInch();
  if (pixels_per_inch_ > 0 && screen_ppi != pixels_per_inch_) {
    ChangeFont([&](TFont& font) { font.height = MulDiv(font.height, screen_ppi, pixels_per_inch_); });
  }
  // The layout was made for a font of text_height_ pixels; with another, the controls and the client
  // area follow it. With no font at all, the boxes drawn instead say nothing of a text's height: the
  // form keeps its stored sizes.
  const int text_height = metrics.FontFound(Font()) ? metrics.TextExtent(Font(), "0").cy : text_height_;
  if (text_height_ > 0 && text_height != text_height_) {
    ScaleControls(text_height, text_height_);
    ScaleClientArea(text_height, text_height_);
  }
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* control = dynamic_cast<TControl*>(Components(i))) control->Loaded();
  }
}

void TForm::ScaleControls(int numerator, int denominator) {
  auto scale = [&](std::int32_t value) { return MulDiv(value, numerator, denominator); };
  for (TControl* control : controls_) {
    if (!control->ParentFont()) {
      TFont font = control->Font();
      font.height = scale(font.height);
      control->SetFont(font);
    }
    control->SetBounds(scale(control->Left()), scale(control->Top()), scale(control->Width()),
                       scale(control->Height()));
  }
}

void TForm::ScaleClientArea(int numerator, int denominator) {
  // The client area grows with the controls it holds, by the same rule, so that none falls out of
  // it; the form keeps its place, and the frame its widths.
  const TSize frame = window_ ? window_->FrameSize() : TSize{};
  SetBounds(Left(), Top(), MulDiv(Width() - frame.cx, numerator, denominator) + frame.cx,
            MulDiv(Height() - frame.cy, numerator, denominator) + frame.cy);
}

void TForm::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (window_) window_->SetColor(color);
}

void TForm::Show() {
  SetVisible(true);
  if (window_) window_->Show();
}

void TForm::Close() {
  RequiredServices("TForm").FormClosed(*this);
}

void TForm::InvalidateRect(const TRect& rect) {
  if (window_ && !rect.Empty()) window_->Invalidate(rect);
}

void TForm::FontChanged() {
  for (TControl* control : controls_) {
    if (control->ParentFont()) control->FontChanged();
  }
  if (window_) window_->InvalidateAll();
}

void TForm::CaptionChanged() {
  if (window_) window_->SetCaption(Caption());
}

void TForm::BoundsChanged() {
  if (window_ && !reporting_bounds_) window_->SetBounds(Left(), Top(), Width(), Height());
}

void TForm::WindowBoundsChanged(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  reporting_bounds_ = true;
  SetBounds(left, top, width, height);
  reporting_bounds_ = false;
}

void TForm::InsertControl(TControl* control) { controls_.push_back(control); }

void TForm::RemoveControl(TControl* control) {
  auto it = std::find(controls_.rbegin(), controls_.rend(), control);
  assert(it != controls_.rend());
  InvalidateRect(control->BoundsRect());
  controls_.erase(std::next(it).base());
}

std::span<const PropertyRow<TForm>> TForm::StoredProperties() {
  static constexpr PropertyRow<TForm> kProperties[] = {
      Property<&TForm::SetColor>("Color"),
      Property<&TForm::SetOldCreateOrder>("OldCreateOrder"),
      Property<&TForm::SetOnCreate>("OnCreate"),
      Property<&TForm::SetPixelsPerInch>("PixelsPerInch"),
      Property<&TForm::SetTextHeight>("TextHeight"),
  };
  return kProperties;
}

bool TForm::SetStoredProperty(TForm& self, const StoredProperty& property, TForm& form) {
  return SetFromTable(StoredProperties(), self, property, form) || TControl::SetStoredProperty(self, property, form);
}
