#pragma once

#include <optional>
#include <vector>

#include "AccessibleBase.h"
#include "platform/accessibility/FormAccessibility.h"

class TControl;

namespace win32_backend {

class AccessibleRunTimeGroup;

// What the form's window answers WM_GETOBJECT with for its client area: the form, whose children
// are its windowed controls as their own standard objects (a check box is the system's), its
// windowless controls outside the group as simple elements in the roles the form class gives them
// (Label1 the status bar), and the group of the controls made at run time (AccessibleRunTimeGroup).
class AccessibleForm final : public AccessibleBase {
 public:
  explicit AccessibleForm(NativeFormWindow* window);
  ~AccessibleForm() override;

  void Disconnect() override;
  // Tells readers what changed since the last call (FormAnnouncements says what), each as
  // EVENT_OBJECT_NAMECHANGE of its child: the status line's new count, the group's new name, at
  // most FormAccessibility::kAnnouncementsPerSecond times a second. The first call only takes note.
  void Announce();

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
  // The child window that has the keyboard's focus, as its own object; the form itself while it
  // has it; nothing while the focus is elsewhere.
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;

 private:
  // One child of the form: a child window, a windowless control, or the group.
  struct Child {
    HWND window = nullptr;
    const TControl* control = nullptr;
    bool group = false;
  };
  std::vector<Child> Children() const;
  bool ChildOf(const VARIANT& id, Child* child) const;
  static HRESULT ObjectOf(HWND window, IDispatch** object);

  AccessibleRunTimeGroup* group_ = nullptr;  // one reference held here
  std::optional<FormAnnouncements> announcements_;
};

}  // namespace win32_backend
