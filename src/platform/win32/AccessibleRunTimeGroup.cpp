#include "AccessibleRunTimeGroup.h"

#include <algorithm>
#include <climits>

#include "NativeFormWindow.h"
#include "ToMsaaRole.h"
#include "platform/controls/Form.h"

namespace win32_backend {

void AccessibleRunTimeGroup::Disconnect() {
  AccessibleBase::Disconnect();
  children_.reset();
  parent_ = nullptr;
}

RunTimeGroupChildren* AccessibleRunTimeGroup::Children() {
  if (Window() == nullptr) return nullptr;
  if (!children_) children_.emplace(Window()->Form());
  return &*children_;
}

const TControl* AccessibleRunTimeGroup::Control(const VARIANT& child) {
  RunTimeGroupChildren* children = Children();
  if (children == nullptr || child.vt != VT_I4 || child.lVal <= 0) return nullptr;
  return children->At(static_cast<std::size_t>(child.lVal - 1));
}

long AccessibleRunTimeGroup::ChildAt(POINT client) {
  // The topmost control there, when it is one of the group's: where the status line lies over a
  // label, the hit test finds the status line, from the form.
  RunTimeGroupChildren* children = Children();
  const std::size_t index = children != nullptr ? children->IndexAt(client.x, client.y) : RunTimeGroupChildren::kNone;
  return index != RunTimeGroupChildren::kNone && index < LONG_MAX ? static_cast<long>(index + 1) : CHILDID_SELF;
}

HRESULT AccessibleRunTimeGroup::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = parent_;
  if (parent_ == nullptr) return RPC_E_DISCONNECTED;
  parent_->AddRef();
  return S_OK;
}

HRESULT AccessibleRunTimeGroup::get_accChildCount(long* count) {
  if (count == nullptr) return E_POINTER;
  RunTimeGroupChildren* children = Children();
  if (children == nullptr) return RPC_E_DISCONNECTED;
  *count = static_cast<long>(std::min<std::size_t>(children->Count(), LONG_MAX));
  return S_OK;
}

HRESULT AccessibleRunTimeGroup::get_accChild(VARIANT child, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  return Control(child) != nullptr ? S_FALSE : E_INVALIDARG;  // simple elements
}

HRESULT AccessibleRunTimeGroup::get_accName(VARIANT child, BSTR* name) {
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (IsSelf(child)) {
    const TForm& form = Window()->Form();
    return ToBstr(FormAccessibility::Of(form).GroupName(form), name);
  }
  const TControl* control = Control(child);
  return control != nullptr ? ToBstr(control->Caption(), name) : E_INVALIDARG;
}

HRESULT AccessibleRunTimeGroup::get_accDescription(VARIANT child, BSTR* description) {
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  const TForm& form = Window()->Form();
  const FormAccessibility& accessibility = FormAccessibility::Of(form);
  if (IsSelf(child)) return ToBstr(accessibility.GroupDescription(), description);
  const TControl* control = Control(child);
  return control != nullptr ? ToBstr(accessibility.DescriptionOf(form, *control), description) : E_INVALIDARG;
}

HRESULT AccessibleRunTimeGroup::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  role->vt = VT_I4;
  if (IsSelf(child)) {
    role->lVal = ToMsaaRole(AccessibleRole::Panel);
    return S_OK;
  }
  const TControl* control = Control(child);
  if (control == nullptr) return E_INVALIDARG;
  role->lVal = ToMsaaRole(FormAccessibility::Of(Window()->Form()).RoleOf(*control));
  return S_OK;
}

HRESULT AccessibleRunTimeGroup::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  state->vt = VT_I4;
  if (IsSelf(child)) {
    state->lVal = 0;
    return S_OK;
  }
  const TControl* control = Control(child);
  if (control == nullptr) return E_INVALIDARG;
  state->lVal = STATE_SYSTEM_READONLY | (control->Visible() ? 0 : STATE_SYSTEM_INVISIBLE);
  return S_OK;
}

HRESULT AccessibleRunTimeGroup::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (IsSelf(child)) {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    const TForm& form = Window()->Form();
    const TRect bounds = FormAccessibility::Of(form).GroupBounds(form);
    POINT corner{bounds.left, bounds.top};
    ClientToScreen(Window()->Handle(), &corner);
    *left = corner.x;
    *top = corner.y;
    *width = bounds.right - bounds.left;
    *height = bounds.bottom - bounds.top;
    return S_OK;
  }
  const TControl* control = Control(child);
  return control != nullptr ? LocationOf(*control, left, top, width, height) : E_INVALIDARG;
}

HRESULT AccessibleRunTimeGroup::accHitTest(long left, long top, VARIANT* child) {
  if (child == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  POINT point{left, top};
  ScreenToClient(Window()->Handle(), &point);
  child->vt = VT_I4;
  child->lVal = ChildAt(point);
  return S_OK;
}

}  // namespace win32_backend
