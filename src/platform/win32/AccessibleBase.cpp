#include "AccessibleBase.h"

#include "NativeFormWindow.h"
#include "Utf16.h"
#include "platform/controls/Control.h"

namespace win32_backend {

HRESULT AccessibleBase::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // The GUIDs spelt by __uuidof: with a static build, MinGW's IID_IAccessible may not resolve.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG AccessibleBase::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG AccessibleBase::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT AccessibleBase::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT AccessibleBase::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT AccessibleBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT AccessibleBase::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT AccessibleBase::get_accValue(VARIANT, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  return S_FALSE;
}
HRESULT AccessibleBase::get_accHelp(VARIANT, BSTR* help) {
  if (help == nullptr) return E_POINTER;
  *help = nullptr;
  return S_FALSE;
}
HRESULT AccessibleBase::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file != nullptr) *file = nullptr;
  if (topic != nullptr) *topic = 0;
  return S_FALSE;
}
HRESULT AccessibleBase::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
  if (shortcut == nullptr) return E_POINTER;
  *shortcut = nullptr;
  return S_FALSE;
}
HRESULT AccessibleBase::get_accFocus(VARIANT* child) {
  if (child == nullptr) return E_POINTER;
  child->vt = VT_EMPTY;
  return S_FALSE;
}
HRESULT AccessibleBase::get_accSelection(VARIANT* children) {
  if (children == nullptr) return E_POINTER;
  children->vt = VT_EMPTY;
  return S_FALSE;
}
HRESULT AccessibleBase::get_accDefaultAction(VARIANT, BSTR* action) {
  if (action == nullptr) return E_POINTER;
  *action = nullptr;
  return S_FALSE;
}
HRESULT AccessibleBase::accSelect(long, VARIANT) { return E_NOTIMPL; }
HRESULT AccessibleBase::accNavigate(long, VARIANT, VARIANT* end) {
  if (end != nullptr) end->vt = VT_EMPTY;
  return E_NOTIMPL;
}
HRESULT AccessibleBase::accDoDefaultAction(VARIANT) { return DISP_E_MEMBERNOTFOUND; }
HRESULT AccessibleBase::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT AccessibleBase::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT AccessibleBase::LocationOf(const TControl& control, long* left, long* top, long* width, long* height) const {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
  if (window_ == nullptr) return RPC_E_DISCONNECTED;
  const TRect bounds = control.BoundsRect();
  POINT corner{bounds.left, bounds.top};
  ClientToScreen(window_->Handle(), &corner);
  *left = corner.x;
  *top = corner.y;
  *width = bounds.right - bounds.left;
  *height = bounds.bottom - bounds.top;
  return S_OK;
}

HRESULT AccessibleBase::ToBstr(std::string_view text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  const std::wstring wide = Widen(text);
  *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace win32_backend
