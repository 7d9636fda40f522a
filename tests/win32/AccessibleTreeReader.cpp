// Reads satovi's window as a screen reader on Windows does: AccessibleObjectFromWindow on the form
// titled Form1 (waiting up to 20 s for it), then every child, one line each:
//   form role=10 name="Form1" children=3 at=536,397,559,348
//   child 1 role=44 name="CheckBox1" at=...
//   child 2 role=23 name="Broj satova u programu: 5, broj kontrola: 7" at=...
//   child 3 role=20 name="Labels: ..." children=4 at=...
//   label 1 role=41 name="5" at=...
// With --status it prints the status bar's name alone; with --events SECONDS, how many times the
// form told in that time that a child's name changed, by child: "child 2 named 12 times". Exit code
// 1 with a message when a call fails. With --hit X Y, what a hit test at that point of the screen
// finds, down to a simple element: "hit role=20 name=..." then "hit role=41 name=...". With
// --focus, what has the keyboard's focus, as the form says, with its states:
// "focus role=44 name="CheckBox1" at=... state=0x100004", or "focus none".
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Narrow(const wchar_t* text, int length = -1) {
  if (text == nullptr) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
  if (length < 0 && !narrow.empty()) narrow.pop_back();
  return narrow;
}

[[noreturn]] void Fail(const char* what, HRESULT result) {
  std::printf("error: %s (0x%08lx)\n", what, static_cast<unsigned long>(result));
  std::exit(1);
}

VARIANT Id(long id) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = id;
  return variant;
}

// One object or simple element: "role=.. name=".." at=..".
std::string Describe(IAccessible* object, long id) {
  const VARIANT child = Id(id);
  VARIANT role;
  VariantInit(&role);
  HRESULT result = object->get_accRole(child, &role);
  if (FAILED(result)) Fail("get_accRole", result);
  BSTR name = nullptr;
  result = object->get_accName(child, &name);
  if (FAILED(result)) Fail("get_accName", result);
  long left = 0, top = 0, width = 0, height = 0;
  result = object->accLocation(&left, &top, &width, &height, child);
  if (FAILED(result)) Fail("accLocation", result);
  char line[160];
  std::snprintf(line, sizeof(line), "role=%ld name=\"", role.vt == VT_I4 ? role.lVal : -1L);
  std::string text = line + Narrow(name) + "\"";
  std::snprintf(line, sizeof(line), " at=%ld,%ld,%ld,%ld", left, top, width, height);
  SysFreeString(name);
  return text + line;
}

long State(IAccessible* object, long id) {
  VARIANT state;
  VariantInit(&state);
  const HRESULT result = object->get_accState(Id(id), &state);
  if (FAILED(result)) Fail("get_accState", result);
  return state.vt == VT_I4 ? state.lVal : -1L;
}

long ChildCount(IAccessible* object) {
  long count = 0;
  const HRESULT result = object->get_accChildCount(&count);
  if (FAILED(result)) Fail("get_accChildCount", result);
  return count;
}

// The child's own object, or null for a simple element.
IAccessible* ChildObject(IAccessible* parent, long id) {
  IDispatch* dispatch = nullptr;
  const HRESULT result = parent->get_accChild(Id(id), &dispatch);
  if (FAILED(result)) Fail("get_accChild", result);
  if (dispatch == nullptr) return nullptr;
  IAccessible* child = nullptr;
  const HRESULT query = dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child));
  dispatch->Release();
  if (FAILED(query)) Fail("QueryInterface(IAccessible)", query);
  return child;
}

long g_name_changes[16] = {};

void CALLBACK NameChanged(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_CLIENT && child > 0 && child < 16) ++g_name_changes[child];
}

// Counts the form's name changes for that many seconds, pumping messages as a reader's thread does.
void CountNameChanges(HWND form, int seconds) {
  DWORD process = 0;
  GetWindowThreadProcessId(form, &process);
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, NameChanged, process,
                                       0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) Fail("SetWinEventHook", E_FAIL);
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  while (GetTickCount64() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  UnhookWinEvent(hook);
  for (long child = 1; child < 16; ++child) {
    if (g_name_changes[child] > 0) std::printf("child %ld named %ld times\n", child, g_name_changes[child]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool status_only = argc > 1 && std::strcmp(argv[1], "--status") == 0;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND form = nullptr;
  for (int i = 0; i < 200 && form == nullptr; ++i) {
    form = FindWindowW(nullptr, L"Form1");
    if (form == nullptr) Sleep(100);
  }
  if (form == nullptr) Fail("no window titled Form1", E_FAIL);
  IAccessible* root = nullptr;
  const HRESULT result = AccessibleObjectFromWindow(form, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&root));
  if (FAILED(result) || root == nullptr) Fail("AccessibleObjectFromWindow", result);
  if (argc > 3 && std::strcmp(argv[1], "--hit") == 0) {
    IAccessible* at = root;
    at->AddRef();
    for (int depth = 0; depth < 4; ++depth) {
      VARIANT found;
      VariantInit(&found);
      const HRESULT hit = at->accHitTest(std::atol(argv[2]), std::atol(argv[3]), &found);
      if (FAILED(hit)) Fail("accHitTest", hit);
      if (found.vt == VT_I4) {
        // A simple element: its id is its place among the children of the object that found it.
        std::printf("hit %s child=%ld of=%ld\n", Describe(at, found.lVal).c_str(), found.lVal, ChildCount(at));
        break;
      }
      if (found.vt != VT_DISPATCH) break;
      IAccessible* child = nullptr;
      found.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child));
      found.pdispVal->Release();
      if (child == nullptr) Fail("QueryInterface(IAccessible)", E_NOINTERFACE);
      std::printf("hit %s\n", Describe(child, CHILDID_SELF).c_str());
      at->Release();
      at = child;
    }
    at->Release();
    root->Release();
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--focus") == 0) {
    VARIANT focus;
    VariantInit(&focus);
    const HRESULT asked = root->get_accFocus(&focus);
    if (FAILED(asked)) Fail("get_accFocus", asked);
    if (focus.vt == VT_DISPATCH && focus.pdispVal != nullptr) {
      IAccessible* object = nullptr;
      focus.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object));
      focus.pdispVal->Release();
      if (object == nullptr) Fail("QueryInterface(IAccessible)", E_NOINTERFACE);
      std::printf("focus %s state=0x%lx\n", Describe(object, CHILDID_SELF).c_str(), State(object, CHILDID_SELF));
      object->Release();
    } else if (focus.vt == VT_I4) {
      std::printf("focus %s state=0x%lx\n", Describe(root, focus.lVal).c_str(), State(root, focus.lVal));
    } else {
      std::printf("focus none\n");
    }
    root->Release();
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[1], "--events") == 0) {
    CountNameChanges(form, std::atoi(argv[2]));
    root->Release();
    return 0;
  }
  const long children = ChildCount(root);
  if (!status_only) std::printf("form %s children=%ld\n", Describe(root, CHILDID_SELF).c_str(), children);
  for (long id = 1; id <= children; ++id) {
    IAccessible* child = ChildObject(root, id);
    if (child == nullptr) {
      const std::string line = Describe(root, id);
      if (status_only) {
        if (line.rfind("role=23 ", 0) == 0) {
          BSTR name = nullptr;
          root->get_accName(Id(id), &name);
          std::printf("%s\n", Narrow(name).c_str());
          SysFreeString(name);
        }
      } else {
        std::printf("child %ld %s\n", id, line.c_str());
      }
      continue;
    }
    if (!status_only) {
      const long grandchildren = ChildCount(child);
      std::printf("child %ld %s children=%ld\n", id, Describe(child, CHILDID_SELF).c_str(), grandchildren);
      for (long label = 1; label <= grandchildren; ++label) {
        IAccessible* object = ChildObject(child, label);
        if (object != nullptr) {
          std::printf("label %ld (an object) %s\n", label, Describe(object, CHILDID_SELF).c_str());
          object->Release();
        } else {
          std::printf("label %ld %s\n", label, Describe(child, label).c_str());
        }
      }
    }
    child->Release();
  }
  root->Release();
  CoUninitialize();
  return 0;
}
