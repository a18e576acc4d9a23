// A screen reader for the tests: finds a top-level window by its title and asks for its
// client object as a screen reader does, from another process
// (AccessibleObjectFromWindow(OBJID_CLIENT)), then walks its children (AccessibleChildren).
//
//   screen_reader.exe list <title>        one line per object, the client area first:
//                                         child id, role, state bits, x,y,w,h, the child id
//                                         that accHitTest finds at its centre (-1: none), name, value
//                                         (tab-separated, UTF-8)
//   screen_reader.exe act <title> <name>  the default action of the child named <name>
//
// Exit codes: 0 done, 1 usage, 2 no such window, 3 no object or a call failed, 4 no child
// of that name, 5 a child went away while the children were read (the page changed).
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ComApartment {
  ComApartment() { CoInitialize(nullptr); }
  ~ComApartment() { CoUninitialize(); }
};

std::string Utf8(const wchar_t* text, int length = -1) {
  if (!text) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  if (length < 0 && !utf8.empty()) utf8.pop_back();
  return utf8;
}

std::string TakeText(BSTR text) {
  std::string utf8 = text ? Utf8(text, static_cast<int>(SysStringLen(text))) : std::string();
  SysFreeString(text);
  return utf8;
}

VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

const char* RoleName(LONG role) {
  switch (role) {
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_LINK: return "link";
    case ROLE_SYSTEM_STATICTEXT: return "static text";
    case ROLE_SYSTEM_TEXT: return "editable text";
    case ROLE_SYSTEM_PROGRESSBAR: return "progress bar";
    default: return "other";
  }
}

// The hit test's answer where the point is outside the client area.
constexpr LONG kNothingHit = -1;

struct Seen {
  LONG id = 0;
  LONG role = 0;
  LONG state = 0;
  LONG left = 0, top = 0, width = 0, height = 0;
  LONG hit = kNothingHit;
  std::string name;
  std::string value;
};

// S_OK, or the first call that failed, which it tells on stderr.
HRESULT Checked(HRESULT result, const char* call, LONG id) {
  if (FAILED(result)) std::fprintf(stderr, "%s of child %ld: HRESULT 0x%08lX\n", call, id, static_cast<unsigned long>(result));
  return FAILED(result) ? result : S_OK;
}

HRESULT Read(IAccessible* object, LONG id, Seen& seen) {
  seen.id = id;
  VARIANT child = Child(id);
  VARIANT answer;
  VariantInit(&answer);
  if (HRESULT failed = Checked(object->get_accRole(child, &answer), "get_accRole", id)) return failed;
  if (answer.vt != VT_I4) return Checked(E_UNEXPECTED, "get_accRole's answer", id);
  seen.role = answer.lVal;
  VariantInit(&answer);
  if (HRESULT failed = Checked(object->get_accState(child, &answer), "get_accState", id)) return failed;
  if (answer.vt != VT_I4) return Checked(E_UNEXPECTED, "get_accState's answer", id);
  seen.state = answer.lVal;
  if (HRESULT failed = Checked(object->accLocation(&seen.left, &seen.top, &seen.width, &seen.height, child),
                               "accLocation", id))
    return failed;
  VariantInit(&answer);
  if (HRESULT failed = Checked(object->accHitTest(seen.left + seen.width / 2, seen.top + seen.height / 2, &answer),
                               "accHitTest", id))
    return failed;
  seen.hit = answer.vt == VT_I4 ? answer.lVal : kNothingHit;
  BSTR text = nullptr;
  if (HRESULT failed = Checked(object->get_accName(child, &text), "get_accName", id)) return failed;
  seen.name = TakeText(text);
  text = nullptr;
  if (SUCCEEDED(object->get_accValue(child, &text))) seen.value = TakeText(text);
  return S_OK;
}

// The children as a screen reader walks them: their VARIANTs as AccessibleChildren gives them.
std::optional<std::vector<LONG>> ChildIds(IAccessible* object) {
  LONG count = 0;
  if (Checked(object->get_accChildCount(&count), "get_accChildCount", CHILDID_SELF)) return std::nullopt;
  std::vector<VARIANT> children(count);
  LONG obtained = 0;
  if (count > 0 && Checked(AccessibleChildren(object, 0, count, children.data(), &obtained), "AccessibleChildren",
                           CHILDID_SELF))
    return std::nullopt;
  std::vector<LONG> ids;
  for (LONG i = 0; i < obtained; ++i) {
    if (children[i].vt == VT_I4) ids.push_back(children[i].lVal);
    VariantClear(&children[i]);
  }
  return ids;
}

constexpr int kReadFailed = 3;
constexpr int kChangedWhileRead = 5;

// The exit code for a read that failed: a child listed a moment ago and unknown now means the
// page changed while it was read (a screen reader reads it again), anything else is a fault.
int ReadFailure(LONG id, HRESULT result) {
  return id != CHILDID_SELF && result == E_INVALIDARG ? kChangedWhileRead : kReadFailed;
}

// The client area first, then its children; or the exit code of the read that failed.
int ReadAll(IAccessible* object, std::vector<Seen>& all) {
  std::optional<std::vector<LONG>> ids = ChildIds(object);
  if (!ids) return kReadFailed;
  ids->insert(ids->begin(), CHILDID_SELF);
  for (LONG id : *ids) {
    Seen seen;
    if (HRESULT failed = Read(object, id, seen)) return ReadFailure(id, failed);
    all.push_back(seen);
  }
  return 0;
}

void Print(const Seen& seen) {
  std::printf("%ld\t%s\t0x%08lX\t%ld,%ld,%ld,%ld\t%ld\t%s\t%s\n", seen.id, RoleName(seen.role),
              static_cast<unsigned long>(seen.state), seen.left, seen.top, seen.width, seen.height, seen.hit,
              seen.name.c_str(), seen.value.c_str());
}

int List(IAccessible* object) {
  std::vector<Seen> all;
  if (int failed = ReadAll(object, all)) return failed;
  for (const Seen& seen : all) Print(seen);
  return 0;
}

int Act(IAccessible* object, const std::string& name) {
  std::vector<Seen> all;
  if (int failed = ReadAll(object, all)) return failed;
  for (const Seen& seen : all) {
    if (seen.id == CHILDID_SELF || seen.name != name) continue;
    const HRESULT result = object->accDoDefaultAction(Child(seen.id));
    if (FAILED(result)) std::fprintf(stderr, "accDoDefaultAction: HRESULT 0x%08lX\n", static_cast<unsigned long>(result));
    return FAILED(result) ? 3 : 0;
  }
  std::fprintf(stderr, "no child named '%s'\n", name.c_str());
  return 4;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count < 3) {
    std::fprintf(stderr, "usage: screen_reader list <title> | act <title> <name>\n");
    return 1;
  }
  const std::wstring command = arguments[1];
  const bool acting = command == L"act" && count == 4;
  if (!acting && !(command == L"list" && count == 3)) return 1;
  const HWND window = FindWindowW(nullptr, arguments[2]);
  if (!window) {
    std::fprintf(stderr, "no window titled '%s'\n", Utf8(arguments[2]).c_str());
    return 2;
  }
  ComApartment apartment;
  IAccessible* object = nullptr;
  const HRESULT result =
      AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object));
  if (FAILED(result) || !object) {
    std::fprintf(stderr, "AccessibleObjectFromWindow: HRESULT 0x%08lX\n", static_cast<unsigned long>(result));
    return 3;
  }
  const int exitCode = acting ? Act(object, Utf8(arguments[3])) : List(object);
  object->Release();
  LocalFree(arguments);
  return exitCode;
}
