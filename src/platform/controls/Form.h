#pragma once

#include <memory>
#include <span>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/application/Backend.h"
#include "Control.h"
#include "ControlParent.h"
#include "platform/objects/NotifyEvent.h"
#include "platform/application/RepaintPacing.h"

class StoredHandlers;
class TForm;
struct FormAccessibility;
struct StoredProperty;

// How a stored layout finds the fields and the handlers of a form class by name.
struct FieldBinding {
  std::string_view name;
  // Stores the component in the field; false when the component is not of the field's class.
  bool (*bind)(TForm& form, TComponent* component);
};

struct MethodBinding {
  std::string_view name;
  TNotifyEvent (*bind)(TForm& form);
};

// What a form class brings: its name, its stored layout, its tables of fields and handlers, what it
// tells assistive technology (none: plain texts, no group), and where its handlers place the
// windowless controls they make: at places drawn below the form's outer width and height less
// these margins (none: anywhere).
struct TFormClass {
  std::string_view name;
  std::string_view layout;
  std::span<const FieldBinding> fields;
  std::span<const MethodBinding> methods;
  const FormAccessibility* accessibility = nullptr;
  TSize run_time_margins{};
};

namespace form_class_detail {
template <class T>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
  using Class = C;
  using Type = M;
};
}  // namespace form_class_detail

// A row of a form class's field table: FieldOf<&TForm1::Label1>("Label1").
template <auto Field>
constexpr FieldBinding FieldOf(std::string_view name) {
  using Traits = form_class_detail::MemberOf<decltype(Field)>;
  return {name, [](TForm& form, TComponent* component) {
            auto* typed = dynamic_cast<typename Traits::Type>(component);
            if (typed == nullptr) return false;
            // A table used with a form of another class throws std::bad_cast here.
            dynamic_cast<typename Traits::Class&>(form).*Field = typed;
            return true;
          }};
}

// A row of a form class's handler table: MethodOf<&TForm1::FormCreate>("FormCreate").
template <auto Method>
constexpr MethodBinding MethodOf(std::string_view name) {
  using Class = typename form_class_detail::MemberOf<decltype(Method)>::Class;
  return {name, [](TForm& form) { return TNotifyEvent::Bind<Method>(&dynamic_cast<Class&>(form)); }};
}

// A top-level window. Its Left, Top, Width and Height are the outer frame on the screen, title bar
// included. It owns the components of its stored layout and paints its windowless controls in the
// order in which they were given it as parent. It decides what its window repaints and when
// (RepaintPacing.h); the window only hands that to its system and shows what the form painted.
class TForm : public TControl, public ControlParent {
 public:
  TForm(TComponent* owner, const TFormClass& form_class);
  ~TForm() override;

  const TFormClass& FormClass() const { return form_class_; }
  // Whoever creates the form reads its class's stored layout into it (LoadForm, FormReader.h) while
  // it counts as loading, then calls Loaded and, once loading is over, DoCreate, which runs OnCreate.
  using TComponent::SetLoading;
  void DoCreate();

  TColor Color() const { return color_; }
  void SetColor(TColor color);

  const TNotifyEvent& OnCreate() const { return on_create_; }
  void SetOnCreate(TNotifyEvent handler) { on_create_ = handler; }

  int PixelsPerInch() const { return pixels_per_inch_; }
  void SetPixelsPerInch(int pixels_per_inch) { pixels_per_inch_ = pixels_per_inch; }
  int TextHeight() const { return text_height_; }
  void SetTextHeight(int text_height) { text_height_ = text_height; }

  // A form is hidden until it is shown; Visible says which it is.
  void Show();
  void Hide();
  // Closing the main form ends the application; closing another hides it.
  void Close();
  // The user asked the form's window to close (its close box, Alt+F4, the window manager's
  // request): the form closes as Close does, run as a handler is, its error shown. The window
  // itself does nothing more; whether it goes is the form's to say.
  void CloseRequested();

  FormWindow* Window() const override { return window_.get(); }
  void InvalidateRect(const TRect& rect) override;
  // Marks the whole client area for repainting.
  void InvalidateAll();
  const TFont& ChildFont() const override { return Font(); }
  TColor ChildColor() const override { return color_; }

  // Hands what changed since the last flush to the window, or has the window call again once the
  // pacing allows it. Backends call it at the end of each slice of ticks and when the window asks.
  void FlushRepaint();
  // The window's system repaints it: BeginRepaint and EndRepaint bracket the whole of it, the
  // buffer's trip to the screen included, and its cost paces the next one. In between, PaintWindow
  // paints the part given (bounds, made of the parts in clip where there are several) on the
  // window's buffer: the form's colour, then its windowless controls, older under newer.
  void BeginRepaint();
  void EndRepaint();
  void PaintWindow(PaintSurface& surface, const TRect& bounds, std::span<const TRect> clip = {}) const;
  const RepaintPacing& Pacing() const { return pacing_; }
  void FontChanged() override;
  void Loaded() override;
  // A form scaled for its density keeps the places its handlers draw for windowless controls
  // (TFormClass::run_time_margins) clear of its stored controls, as they are at the stored
  // density: the range of such places shrinks as the margins grow with the layout. A place outside
  // that range, and every place on a form that is not scaled, stays as given.
  void PlaceJoining(TControl& control) override;

  // The properties a stored layout may set on a form beyond a control's, and the setting of one:
  // false when a form has no property of that path.
  static std::span<const PropertyRow<TForm>> StoredProperties();
  static bool SetStoredProperty(TForm& form, const StoredProperty& property, const StoredHandlers& handlers);
  // Where each row of the tables that SetStoredProperty looks through lies, this class's first.
  static void StoredPaths(std::vector<StoredPath>& paths);

  // The window reports that the user moved or resized it (outer frame).
  void WindowBoundsChanged(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

  // The window moved to a screen of another density: by the rule that scaled the form as it was
  // loaded, the form's font follows the density, and the controls follow the height of its text.
  void ChangeDensity(int from_ppi, int to_ppi);
  // The client size that rule gives a client area of this size at the other density, asked before
  // the change.
  TSize ClientSizeAtDensity(TSize client, int from_ppi, int to_ppi) const;

 protected:
  void CaptionChanged() override;
  void BoundsChanged() override;
  void VisibleChanged() override;

 private:
  void ScaleControls(int numerator, int denominator);
  // How a change of density scales the controls: the text's height in the form's font at the new
  // density over its height now.
  std::pair<int, int> DensityScale(int from_ppi, int to_ppi) const;
  void ScaleClientArea(int numerator, int denominator, const TRect& stored_extent);

  const TFormClass& form_class_;
  std::unique_ptr<FormWindow> window_;
  TNotifyEvent on_create_;
  TColor color_ = clBtnFace;
  int pixels_per_inch_ = 96;
  int text_height_ = 0;
  int scale_numerator_ = 1;  // what the stored layout was scaled by when it was loaded
  int scale_denominator_ = 1;
  bool reporting_bounds_ = false;
  RepaintPacing pacing_;
};
