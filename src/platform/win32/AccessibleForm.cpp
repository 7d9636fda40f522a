#include "AccessibleForm.h"

#include <algorithm>

#include "AccessibleRunTimeGroup.h"
#include "NativeFormWindow.h"
#include "ToMsaaRole.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"

namespace win32_backend {

AccessibleForm::AccessibleForm(NativeFormWindow* window) : AccessibleBase(window) {
  if (!FormAccessibility::Of(window->Form()).run_time_group.empty()) {
    group_ = new AccessibleRunTimeGroup(window);
    group_->SetParent(this);
  }
}

AccessibleForm::~AccessibleForm() {
  if (group_ != nullptr) group_->Release();
}

void AccessibleForm::Disconnect() {
  AccessibleBase::Disconnect();
  if (group_ != nullptr) group_->Disconnect();
}

void AccessibleForm::Announce() {
  if (Window() == nullptr) return;
  if (!announcements_) {
    announcements_.emplace(Window()->Form());
    return;
  }
  const FormAnnouncements::Changes changes = announcements_->Take();
  if (changes.captions.empty() && !changes.group_renamed && changes.added.empty()) return;
  const std::vector<Child> children = Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Child& child = children[i];
    const bool changed =
        child.group ? changes.group_renamed
                    : child.control != nullptr &&
                          (std::any_of(changes.captions.begin(), changes.captions.end(),
                                       [&](const FormAnnouncements::CaptionChange& change) { return change.control == child.control; }));
    const bool added = child.control != nullptr && std::find(changes.added.begin(), changes.added.end(), child.control) != changes.added.end();
    if (changed) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Window()->Handle(), OBJID_CLIENT, static_cast<LONG>(i + 1));
    if (added) NotifyWinEvent(EVENT_OBJECT_CREATE, Window()->Handle(), OBJID_CLIENT, static_cast<LONG>(i + 1));
  }
}

std::vector<AccessibleForm::Child> AccessibleForm::Children() const {
  std::vector<Child> children;
  if (Window() == nullptr) return children;
  for (HWND child = GetWindow(Window()->Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back({child, nullptr, false});
  }
  const TForm& form = Window()->Form();
  const FormAccessibility& accessibility = FormAccessibility::Of(form);
  for (const TControl* control : accessibility.UngroupedControls(form)) children.push_back({nullptr, control, false});
  if (group_ != nullptr) children.push_back({nullptr, nullptr, true});
  return children;
}

bool AccessibleForm::ChildOf(const VARIANT& id, Child* child) const {
  if (id.vt != VT_I4 || id.lVal <= 0) return false;
  const std::vector<Child> children = Children();
  const auto index = static_cast<std::size_t>(id.lVal - 1);
  if (index >= children.size()) return false;
  *child = children[index];
  return true;
}

HRESULT AccessibleForm::ObjectOf(HWND window, IDispatch** object) {
  // A windowed control is the system's own: a BUTTON's object is a check box's.
  return AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IDispatch),
                                    reinterpret_cast<void**>(object));
}

HRESULT AccessibleForm::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  return AccessibleObjectFromWindow(Window()->Handle(), static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                    reinterpret_cast<void**>(parent));
}

HRESULT AccessibleForm::get_accChildCount(long* count) {
  if (count == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  *count = static_cast<long>(Children().size());
  return S_OK;
}

HRESULT AccessibleForm::get_accChild(VARIANT id, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  Child child;
  if (!ChildOf(id, &child)) return E_INVALIDARG;
  if (child.window != nullptr) return ObjectOf(child.window, object);
  if (child.group) return group_->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(object));
  return S_FALSE;  // a simple element
}

HRESULT AccessibleForm::get_accName(VARIANT id, BSTR* name) {
  if (name == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (IsSelf(id)) return ToBstr(Window()->Form().Caption(), name);
  Child child;
  if (!ChildOf(id, &child) || child.window != nullptr || child.group) return E_INVALIDARG;
  return ToBstr(child.control->Caption(), name);
}

HRESULT AccessibleForm::get_accDescription(VARIANT id, BSTR* description) {
  if (description == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (IsSelf(id)) {
    *description = nullptr;
    return S_FALSE;
  }
  Child child;
  if (!ChildOf(id, &child) || child.window != nullptr || child.group) return E_INVALIDARG;
  const TForm& form = Window()->Form();
  return ToBstr(FormAccessibility::Of(form).DescriptionOf(form, *child.control), description);
}

HRESULT AccessibleForm::get_accRole(VARIANT id, VARIANT* role) {
  if (role == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  role->vt = VT_I4;
  if (IsSelf(id)) {
    role->lVal = ROLE_SYSTEM_CLIENT;
    return S_OK;
  }
  Child child;
  if (!ChildOf(id, &child) || child.window != nullptr || child.group) return E_INVALIDARG;
  role->lVal = ToMsaaRole(FormAccessibility::Of(Window()->Form()).RoleOf(*child.control));
  return S_OK;
}

HRESULT AccessibleForm::get_accState(VARIANT id, VARIANT* state) {
  if (state == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  state->vt = VT_I4;
  if (IsSelf(id)) {
    state->lVal = IsWindowVisible(Window()->Handle()) ? 0 : STATE_SYSTEM_INVISIBLE;
    return S_OK;
  }
  Child child;
  if (!ChildOf(id, &child) || child.window != nullptr || child.group) return E_INVALIDARG;
  state->lVal = STATE_SYSTEM_READONLY | (child.control->Visible() ? 0 : STATE_SYSTEM_INVISIBLE);
  return S_OK;
}

HRESULT AccessibleForm::accLocation(long* left, long* top, long* width, long* height, VARIANT id) {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (IsSelf(id)) {
    RECT client{};
    GetClientRect(Window()->Handle(), &client);
    POINT corner{0, 0};
    ClientToScreen(Window()->Handle(), &corner);
    *left = corner.x;
    *top = corner.y;
    *width = client.right;
    *height = client.bottom;
    return S_OK;
  }
  Child child;
  if (!ChildOf(id, &child) || child.window != nullptr || child.group) return E_INVALIDARG;
  return LocationOf(*child.control, left, top, width, height);
}

HRESULT AccessibleForm::accHitTest(long left, long top, VARIANT* result) {
  if (result == nullptr) return E_POINTER;
  result->vt = VT_EMPTY;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  POINT point{left, top};
  ScreenToClient(Window()->Handle(), &point);
  RECT client{};
  GetClientRect(Window()->Handle(), &client);
  if (!PtInRect(&client, point)) return S_FALSE;
  // The system's widgets lie over everything the form paints; of what it paints, the topmost
  // control there is found, in the group or outside it.
  const std::vector<Child> children = Children();
  for (const Child& child : children) {
    if (child.window == nullptr) continue;
    RECT rect{};
    GetWindowRect(child.window, &rect);
    if (!IsWindowVisible(child.window) || !PtInRect(&rect, POINT{left, top})) continue;
    IDispatch* object = nullptr;
    if (SUCCEEDED(ObjectOf(child.window, &object)) && object != nullptr) {
      result->vt = VT_DISPATCH;
      result->pdispVal = object;
      return S_OK;
    }
  }
  const TForm& form = Window()->Form();
  const FormAccessibility& accessibility = FormAccessibility::Of(form);
  const TControl* painted = accessibility.PaintedControlAt(form, point.x, point.y);
  for (std::size_t i = 0; painted != nullptr && i < children.size(); ++i) {
    const Child& child = children[i];
    if (child.group && accessibility.InRunTimeGroup(form, *painted)) {
      result->vt = VT_DISPATCH;
      return group_->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&result->pdispVal));
    }
    if (child.control == painted) {
      result->vt = VT_I4;
      result->lVal = static_cast<long>(i + 1);
      return S_OK;
    }
  }
  result->vt = VT_I4;
  result->lVal = CHILDID_SELF;
  return S_OK;
}

HRESULT AccessibleForm::get_accFocus(VARIANT* result) {
  if (result == nullptr) return E_POINTER;
  result->vt = VT_EMPTY;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  const HWND focus = GetFocus();
  if (focus == Window()->Handle()) {
    result->vt = VT_I4;
    result->lVal = CHILDID_SELF;
    return S_OK;
  }
  if (focus == nullptr || GetParent(focus) != Window()->Handle()) return S_FALSE;
  IDispatch* object = nullptr;
  const HRESULT found = ObjectOf(focus, &object);
  if (FAILED(found) || object == nullptr) return FAILED(found) ? found : S_FALSE;
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
  return S_OK;
}

}  // namespace win32_backend
