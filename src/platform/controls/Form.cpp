#include "Form.h"

#include <algorithm>
#include <numeric>

#include "Canvas.h"
#include "platform/application/ProgramServices.h"
#include "platform/layout/PropertyTable.h"
#include "platform/objects/RunTime.h"

TForm::TForm(TComponent* owner, const TFormClass& form_class)
    : TControl(owner),
      form_class_(form_class),
      window_(RequiredServices("TForm").Platform().CreateFormWindow(*this)) {
  SetParentFont(false);
  // A form is hidden until it is shown.
  SetVisible(false);
  RequiredServices("TForm").FormCreated(*this);
}

TForm::~TForm() {
  if (ProgramServices* services = ProgramServices::Registered()) services->FormDestroyed(*this);
  // The controls go first, then every other owned component (the timers) newest first; the window
  // goes last, after the widgets that live in it. Every control is let go of before any is freed, so
  // that none searches the list on its way out, not even one freed by a sibling's destructor.
  for (TControl* control : ReleaseControls()) control->SetParent(nullptr);
  DestroyComponentsWhere([](TComponent* component) { return dynamic_cast<TControl*>(component) != nullptr; });
  DestroyComponents();
  window_.reset();
}

void TForm::DoCreate() {
  if (on_create_) on_create_(this);
}

void TForm::Loaded() {
  // The stored values are scaled first, so that a label sizes itself to its caption in its scaled
  // font, not the other way round.
  TextMetrics& metrics = RequiredServices("TForm").Platform().Metrics();
  // The density of the screen the form opens on, where its window knows it: the screen of its
  // stored place, which may not be the system's.
  const int window_ppi = window_ ? window_->PixelsPerInch() : 0;
  const int screen_ppi = window_ppi > 0 ? window_ppi : metrics.ScreenPixelsPerInch();
  if (pixels_per_inch_ > 0 && screen_ppi != pixels_per_inch_) {
    ChangeFont([&](TFont& font) { font.height = MulDiv(font.height, screen_ppi, pixels_per_inch_); });
  }
  // The layout was made for a font of text_height_ pixels; with another, the controls and the client
  // area follow it. With no font at all, the boxes drawn instead say nothing of a text's height: the
  // form keeps its stored sizes.
  const int text_height = metrics.FontFound(Font()) ? metrics.TextExtent(Font(), "0").cy : text_height_;
  if (text_height_ > 0 && text_height != text_height_) {
    TRect extent;  // the right and bottom edges of the shown controls as stored
    for (const TControl* control : Controls()) {
      if (!control->Visible()) continue;
      const TRect bounds = control->BoundsRect();
      extent.right = std::max(extent.right, bounds.right);
      extent.bottom = std::max(extent.bottom, bounds.bottom);
    }
    ScaleControls(text_height, text_height_);
    ScaleClientArea(text_height, text_height_, extent);
    scale_numerator_ = text_height;
    scale_denominator_ = text_height_;
  }
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* control = dynamic_cast<TControl*>(Components(i))) control->Loaded();
  }
}

void TForm::PlaceJoining(TControl& control) {
  if (scale_numerator_ <= scale_denominator_ || Loading() || control.Windowed()) return;
  // The handlers draw a place below the outer size less a margin, a length of the stored layout
  // that the density does not scale: the far end of that range, scaled, would reach into the row
  // of the stored controls. Places are drawn in it alike, and lie alike in the range that the
  // margin scaled with the layout leaves.
  auto place = [&](std::int32_t drawn, std::int32_t outer, std::int32_t margin) {
    if (margin <= 0) return drawn;
    const std::int64_t range = std::int64_t{outer} - margin;
    const std::int64_t clear = std::int64_t{outer} - MulDiv(margin, scale_numerator_, scale_denominator_);
    if (drawn < 0 || drawn >= range || clear <= 0 || clear >= range) return drawn;
    return static_cast<std::int32_t>(drawn * clear / range);
  };
  const TSize margins = form_class_.run_time_margins;
  control.SetBounds(place(control.Left(), Width(), margins.cx), place(control.Top(), Height(), margins.cy),
                    control.Width(), control.Height());
}

void TForm::ScaleControls(int numerator, int denominator) {
  auto scale = [&](std::int32_t value) { return MulDiv(value, numerator, denominator); };
  for (TControl* control : Controls()) {
    if (!control->ParentFont()) {
      TFont font = control->Font();
      font.height = scale(font.height);
      control->SetFont(font);
    }
    control->SetBounds(scale(control->Left()), scale(control->Top()), scale(control->Width()),
                       scale(control->Height()));
  }
}

std::pair<int, int> TForm::DensityScale(int from_ppi, int to_ppi) const {
  TextMetrics& metrics = RequiredServices("TForm").Platform().Metrics();
  if (from_ppi <= 0 || to_ppi <= 0 || from_ppi == to_ppi) return {1, 1};
  // Without a font, the boxes drawn instead grow with the density.
  if (!metrics.FontFound(Font())) return {to_ppi, from_ppi};
  TFont scaled = Font();
  scaled.height = MulDiv(scaled.height, to_ppi, from_ppi);
  const int now = metrics.TextExtent(Font(), "0").cy;
  const int then = metrics.TextExtent(scaled, "0").cy;
  if (now <= 0 || then <= 0) return {to_ppi, from_ppi};
  return {then, now};
}

void TForm::ChangeDensity(int from_ppi, int to_ppi) {
  if (from_ppi <= 0 || to_ppi <= 0 || from_ppi == to_ppi) return;
  const auto [numerator, denominator] = DensityScale(from_ppi, to_ppi);
  ChangeFont([&](TFont& font) { font.height = MulDiv(font.height, to_ppi, from_ppi); });
  ScaleControls(numerator, denominator);
  // The labels made from now on are placed for the layout as it is scaled now.
  const int from_stored = scale_numerator_ * numerator;
  const int to_stored = scale_denominator_ * denominator;
  const int common = std::gcd(from_stored, to_stored);
  scale_numerator_ = from_stored / common;
  scale_denominator_ = to_stored / common;
}

TSize TForm::ClientSizeAtDensity(TSize client, int from_ppi, int to_ppi) const {
  const auto [numerator, denominator] = DensityScale(from_ppi, to_ppi);
  return {MulDiv(client.cx, numerator, denominator), MulDiv(client.cy, numerator, denominator)};
}

void TForm::ScaleClientArea(int numerator, int denominator, const TRect& stored_extent) {
  // The client area grows with the controls it holds, by the same rule; the form keeps its place,
  // and the frame its widths. The frame may have grown with the density (a title bar in the
  // screen's font) and left less of the stored outer size than the layout was made for: then the
  // client area still holds the lowest and the rightmost shown control, with the margin the layout
  // gives them under the frame scaled back to the stored density.
  const TSize frame = window_ ? window_->FrameSize() : TSize{};
  auto outer_size = [&](std::int32_t outer, std::int32_t frame_size, std::int32_t far_edge) {
    std::int64_t client = std::int64_t{outer} - frame_size;
    if (client < far_edge) {
      const std::int64_t margin = std::int64_t{outer} - MulDiv(frame_size, denominator, numerator) - far_edge;
      client = far_edge + std::max<std::int64_t>(0, margin);
    }
    const auto scaled = MulDiv(static_cast<std::int32_t>(std::clamp<std::int64_t>(client, INT32_MIN, INT32_MAX)),
                               numerator, denominator);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{scaled} + frame_size, INT32_MIN, INT32_MAX));
  };
  SetBounds(Left(), Top(), outer_size(Width(), frame.cx, stored_extent.right),
            outer_size(Height(), frame.cy, stored_extent.bottom));
}

void TForm::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  InvalidateAll();
}

void TForm::Show() { SetVisible(true); }

void TForm::Hide() { SetVisible(false); }

void TForm::VisibleChanged() {
  if (!window_) return;
  if (Visible()) {
    window_->Show();
  } else {
    window_->Hide();
  }
}

void TForm::Close() {
  RequiredServices("TForm").FormClosed(*this);
}

void TForm::CloseRequested() {
  RunHandler([this] { Close(); });
}

void TForm::InvalidateRect(const TRect& rect) {
  if (window_ && !rect.Empty() && pacing_.Mark(rect)) window_->FlushAfter(std::chrono::milliseconds(0));
}

void TForm::InvalidateAll() {
  if (window_ && pacing_.MarkAll()) window_->FlushAfter(std::chrono::milliseconds(0));
}

void TForm::FlushRepaint() {
  if (!window_ || !pacing_.Dirty()) return;
  const RepaintPacing::Flush flush = pacing_.TakeFlush(RequiredServices("TForm").Platform().SteadyTime());
  if (flush.hand_over) {
    window_->Repaint(flush.all ? nullptr : &flush.rect);
  } else {
    window_->FlushAfter(flush.wait);
  }
}

void TForm::BeginRepaint() {
  Backend& backend = RequiredServices("TForm").Platform();
  pacing_.Began(backend.SteadyTime(), backend.ThreadTime());
}

void TForm::EndRepaint() {
  Backend& backend = RequiredServices("TForm").Platform();
  pacing_.Ended(backend.SteadyTime(), backend.ThreadTime());
}

void TForm::PaintWindow(PaintSurface& surface, const TRect& bounds, std::span<const TRect> clip) const {
  if (bounds.Empty()) return;
  Canvas canvas(surface, bounds, clip);
  canvas.FillRect(bounds, color_);
  PaintControls(canvas);
}

void TForm::FontChanged() {
  for (TControl* control : Controls()) {
    if (control->ParentFont()) control->FontChanged();
  }
  InvalidateAll();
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

std::span<const PropertyRow<TForm>> TForm::StoredProperties() {
  static constexpr PropertyRow<TForm> kProperties[] = {
      Property<&TForm::SetColor>("Color"),
      // Read by the designer's own start-up code, which this layer has none of: checked and dropped.
      IgnoredProperty<TForm, bool>("OldCreateOrder"),
      Property<&TForm::SetOnCreate>("OnCreate"),
      Property<&TForm::SetPixelsPerInch>("PixelsPerInch"),
      Property<&TForm::SetTextHeight>("TextHeight"),
  };
  return kProperties;
}

void TForm::StoredPaths(std::vector<StoredPath>& paths) {
  AppendStoredPaths("TForm", StoredProperties(), paths);
  TControl::StoredPaths(paths);
}

bool TForm::SetStoredProperty(TForm& form, const StoredProperty& property, const StoredHandlers& handlers) {
  return SetFromTable(StoredProperties(), form, property, handlers) || TControl::SetStoredProperty(form, property, handlers);
}
