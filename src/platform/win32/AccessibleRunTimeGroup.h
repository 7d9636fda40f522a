#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AccessibleBase.h"

class TControl;

namespace win32_backend {

// The group of the windowless controls a form makes at run time (FormAccessibility's
// run_time_group): a grouping named after the group, with each control a simple element (a static
// text with its caption as its name, and its place), found by index or by a hit test. Counting
// the children takes stock of them; the children are then read from that list at no further cost.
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
  void TakeStock();
  // The control of a child id, or null (also after the window went).
  const TControl* Control(const VARIANT& child);

  IDispatch* parent_ = nullptr;  // the form's object, which owns this one
  std::vector<const TControl*> controls_;
  std::size_t stock_of_ = SIZE_MAX;  // how many controls the form had when stock was taken
};

}  // namespace win32_backend
