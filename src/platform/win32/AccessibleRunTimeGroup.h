#pragma once

#include <optional>

#include "AccessibleBase.h"
#include "platform/accessibility/FormAccessibility.h"

class TControl;

namespace win32_backend {

// The group of the windowless controls a form makes at run time (FormAccessibility's
// run_time_group): a grouping named after the group, with each control a simple element (a static
// text with its caption as its name, and its place), found by index or by a hit test, at the same
// index either way (RunTimeGroupChildren).
class AccessibleRunTimeGroup final : public AccessibleBase {
 public:
  using AccessibleBase::AccessibleBase;

  void SetParent(IDispatch* parent) { parent_ = parent; }
  void Disconnect() override;
  // The control at that point of the form's client area, as a child id; CHILDID_SELF for none.
  long ChildAt(POINT client);

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;

 private:
  // The form's controls in the group; null after the window went.
  RunTimeGroupChildren* Children();
  // The control of a child id, or null (also after the window went).
  const TControl* Control(const VARIANT& child);

  IDispatch* parent_ = nullptr;  // the form's object, which owns this one
  std::optional<RunTimeGroupChildren> children_;
};

}  // namespace win32_backend
