/*
 * Answers a screen reader's questions about a window's client area and the elements in it. A call
 * locks the weak link to the window, reads a fresh tree if it needs one, and turns the result into
 * an HRESULT and an out value. The element queries clear their out values first and then pass the
 * child id through Resolve, so a failed call leaves a defined result. The free helpers compute the
 * answers and the class wraps them for COM. The same object serves as the enumerator, so its
 * position is the one thing besides the reference count that changes between calls.
 */
#include "client_accessible.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>

#include "accessible_tree/accessible_tree.h"
#include "oleacc_library.h"
#include "screen_rect.h"
#include "windows/wide_text.h"

namespace toolkit {
namespace {

// What a call names: the client area itself or one of its elements, with the window it
// belongs to; or why it names nothing.
struct Target {
  // Held for the whole call, so the link object stays alive while its window handle is used. Null
  // only together with a failure.
  std::shared_ptr<const AccessibleWindowLink> link;
  std::optional<AccessibleElement> element;  // none: the client area itself
  // Must be checked before the other two members: an empty element with S_OK means the client
  // area, but with a failure it means nothing was found.
  HRESULT failure = S_OK;
};

// Returns a copy, because callers pass a temporary tree that is destroyed at the end of the
// expression.
std::optional<AccessibleElement> ElementWithId(const AccessibleTree& tree, LONG childId) {
  auto found = std::find_if(tree.begin(), tree.end(),
                            [childId](const AccessibleElement& element) { return element.childId == childId; });
  if (found == tree.end()) return std::nullopt;
  return *found;
}

std::wstring WindowText(HWND window) {
  // One character more than the text, since GetWindowTextW also writes a terminator. For "Setup"
  // the buffer holds 6, the call returns 5, and the resize drops the terminator. A failed call
  // returns 0 and so gives an empty text.
  std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return text;
}

// An empty text is no answer (S_FALSE), as for an unnamed object.
HRESULT AnswerText(const std::wstring& text, BSTR* out) {
  // The out pointer is left as the caller set it, so callers null it beforehand.
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A VT_I4 value owns no memory, so a client has nothing to free. It always succeeds, which lets
// callers return its result directly.
HRESULT AnswerNumber(LONG number, VARIANT* out) {
  out->vt = VT_I4;
  out->lVal = number;
  return S_OK;
}

DWORD ClientAreaState(HWND window) {
  DWORD state = STATE_SYSTEM_FOCUSABLE;
  if (!IsWindowVisible(window)) state |= STATE_SYSTEM_INVISIBLE;
  if (!IsWindowEnabled(window)) state |= STATE_SYSTEM_UNAVAILABLE;
  // GetFocus knows only the calling thread's focus, so this holds when the call runs on the
  // window's own thread. Focus in a child window does not count here; get_accFocus covers that
  // case.
  if (GetFocus() == window) state |= STATE_SYSTEM_FOCUSED;
  return state;
}

// A progress bar's value is its percentage, as the system's progress bars give it; a text
// field's is its text as the native field holds it now.
std::optional<std::wstring> ValueOf(const AccessibleElement& element) {
  // A value of 40 reads as "40%".
  if (element.role == ROLE_SYSTEM_PROGRESSBAR) return std::to_wstring(element.value) + L"%";
  // An empty field gives an empty string rather than nothing, so get_accValue can tell "empty"
  // from "has no value".
  if (element.role == ROLE_SYSTEM_TEXT && element.window) return WindowText(element.window);
  return std::nullopt;
}

// The right and bottom edges lie outside: a rectangle from 0 to 10 holds 9 but not 10, so two
// elements that touch never both claim a point.
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

LONG Area(const RECT& rect) { return (rect.right - rect.left) * (rect.bottom - rect.top); }

// The smallest shown element under `point`, which is the one drawn over the others.
std::optional<LONG> ElementAt(const AccessibleWindowLink& link, POINT point) {
  std::optional<LONG> found;
  LONG foundArea = 0;
  for (const AccessibleElement& element : link.Tree()) {
    // Elements stay in the tree when they are out of view, so they must be passed over here or
    // they could be hit where nothing is drawn.
    if (element.state & (STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE)) continue;
    const RECT bounds = ScreenRectOf(link.Window(), element.bounds);
    // With a 200 by 100 panel (20000) and an 80 by 24 button on it (1920), the button wins in
    // whichever order they come. At equal areas the first in reading order stays, because the
    // comparison is strict.
    if (Contains(bounds, point) && (!found || Area(bounds) < foundArea)) {
      found = element.childId;
      foundArea = Area(bounds);
    }
  }
  return found;
}

// Lives by its COM reference count and may outlast the window, which is why it keeps only a weak
// link. Both bases derive from IUnknown, and the overrides here serve both.
class ClientAccessible final : public IAccessible, public IEnumVARIANT {
 public:
  ClientAccessible(std::weak_ptr<const AccessibleWindowLink> link, ULONG position)
      : link_(std::move(link)), position_(position) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown is always answered through the IAccessible base, whichever interface was asked. COM
    // compares IUnknown pointers to tell whether two interfaces belong to one object, so this must
    // not vary.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
    } else if (iid == __uuidof(IEnumVARIANT)) {
      *object = static_cast<IEnumVARIANT*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    // The caller owns the reference that comes with the returned pointer.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count goes into a local because the member is gone once the object has deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: clients call the interface directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: walking.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    const auto link = link_.lock();
    if (!link) return RPC_E_DISCONNECTED;
    // The parent of a client area is the window object, which the system's own implementation
    // supplies.
    const OleaccLibrary* oleacc = SystemOleacc();
    if (!oleacc) return E_FAIL;
    return oleacc->createStdAccessibleObject(link->Window(), OBJID_WINDOW, __uuidof(IDispatch),
                                             reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    const auto link = link_.lock();
    if (!link) return RPC_E_DISCONNECTED;
    *count = static_cast<LONG>(link->Tree().size());
    return S_OK;
  }
  // Every child is a simple element, answered by this object with its child id.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    // S_FALSE with a null pointer tells the client that the child exists but has no object of its
    // own. The client area is not its own child, so CHILDID_SELF is refused.
    return target.element ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    VariantInit(hit);
    const auto link = link_.lock();
    if (!link) return RPC_E_DISCONNECTED;
    const POINT point{x, y};
    // Outside the client area the answer is S_FALSE with an empty variant. Inside it, a point that
    // no element covers belongs to the client area itself, CHILDID_SELF.
    if (!Contains(ScreenRectOf(link->Window(), link->ClientBounds()), point)) return S_FALSE;
    return AnswerNumber(ElementAt(*link, point).value_or(CHILDID_SELF), hit);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    const auto link = link_.lock();
    if (!link) return RPC_E_DISCONNECTED;
    const HWND focused = GetFocus();
    // A native child window, such as an edit field, may hold the focus in place of this window, so
    // descendants count too.
    if (!focused || (focused != link->Window() && !IsChild(link->Window(), focused))) return S_FALSE;
    for (const AccessibleElement& element : link->Tree()) {
      if (element.state & STATE_SYSTEM_FOCUSED) return AnswerNumber(element.childId, focus);
    }
    // The window has the focus but none of its listed elements does, so the client area is named.
    return AnswerNumber(CHILDID_SELF, focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    return DISP_E_MEMBERNOTFOUND;
  }

  // IAccessible: what an element is.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    // The client area takes the window's title as its name. Element names are UTF-8 and are
    // widened for COM.
    return AnswerText(target.element ? WideFromUtf8(target.element->name) : WindowText(target.link->Window()), name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    const std::optional<std::wstring> text = target.element ? ValueOf(*target.element) : std::nullopt;
    // The client area, and elements with no value to give, end here. An empty value goes on and is
    // answered with S_OK and an empty string, unlike an empty name, which gives S_FALSE.
    if (!text) return DISP_E_MEMBERNOTFOUND;
    *value = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    return AnswerNumber(target.element ? target.element->role : ROLE_SYSTEM_CLIENT, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    VariantInit(state);
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    const DWORD bits = target.element ? target.element->state : ClientAreaState(target.link->Window());
    return AnswerNumber(static_cast<LONG>(bits), state);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    // Both bounds are in layout units, so one conversion serves either case. Width and height are
    // taken after it, from the converted edges.
    const RECT bounds = target.element ? target.element->bounds : target.link->ClientBounds();
    const RECT screen = ScreenRectOf(target.link->Window(), bounds);
    *left = screen.left;
    *top = screen.top;
    *width = screen.right - screen.left;
    *height = screen.bottom - screen.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (topic) *topic = 0;
    return NoText(file);
  }

  // IAccessible: acting.
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    // The client area has no action, so its empty text becomes S_FALSE.
    return AnswerText(target.element ? WideFromUtf8(target.element->defaultAction) : std::wstring(), action);
  }
  // Posted to the window's thread, as input would be: the answer never waits for what the
  // action opens.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const Target target = Resolve(child);
    if (FAILED(target.failure)) return target.failure;
    if (!target.element || target.element->defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
    // The message carries the child id and no pointer, so nothing has to stay alive until it is
    // handled. S_OK means only that it was queued, not that the action ran.
    if (!PostMessageW(target.link->Window(), kAccessibleDefaultActionMessage,
                      static_cast<WPARAM>(target.element->childId), 0)) {
      return HRESULT_FROM_WIN32(GetLastError());
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  // IEnumVARIANT: the children's ids, in reading order, from a position that the
  // enumeration keeps.
  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
    // COM lets a client omit the count only when it asks for a single item.
    if (!out || (!fetched && wanted != 1)) return E_POINTER;
    const auto link = link_.lock();
    if (!link) return RPC_E_DISCONNECTED;
    // One tree serves the whole batch, so the ids in it agree with each other. The next batch
    // reads a new tree and goes on from the same index.
    const AccessibleTree tree = link->Tree();
    ULONG given = 0;
    // With 5 elements, position 3 and 4 wanted, it gives 2 ids, leaves the position at 5 and
    // returns S_FALSE. At the end it gives none.
    for (; given < wanted && position_ < tree.size(); ++given, ++position_) {
      VariantInit(&out[given]);
      AnswerNumber(tree[position_].childId, &out[given]);
    }
    if (fetched) *fetched = given;
    return given == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const auto link = link_.lock();
    if (!link) return RPC_E_DISCONNECTED;
    const ULONG before = position_;
    position_ = std::min(static_cast<ULONG>(link->Tree().size()), before + count);
    return position_ - before == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
    // The copy starts at the same position and then moves on its own. Its first reference belongs
    // to the caller.
    if (!copy) return E_POINTER;
    *copy = static_cast<IEnumVARIANT*>(new ClientAccessible(link_, position_));
    return S_OK;
  }

 private:
  // Turns a client's child id into a Target. A vanished window is reported before a bad argument,
  // and an id that has left the tree since the client learned it gives E_INVALIDARG.
  Target Resolve(const VARIANT& child) const {
    Target target;
    target.link = link_.lock();
    if (!target.link) {
      target.failure = RPC_E_DISCONNECTED;
    } else if (child.vt != VT_I4) {
      target.failure = E_INVALIDARG;
    } else if (child.lVal != CHILDID_SELF) {
      target.element = ElementWithId(target.link->Tree(), child.lVal);
      if (!target.element) target.failure = E_INVALIDARG;
    }
    return target;
  }

  // The shared answer for texts this object does not offer, with the out pointer nulled as COM
  // clients expect.
  static HRESULT NoText(BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return DISP_E_MEMBERNOTFOUND;
  }

  // Starts at one for the creator, who must release it.
  std::atomic<ULONG> references_{1};
  std::weak_ptr<const AccessibleWindowLink> link_;
  // An index into the tree in reading order, not a child id.
  ULONG position_;
};

}  // namespace

IAccessible* NewClientAccessible(std::weak_ptr<const AccessibleWindowLink> link) {
  return new ClientAccessible(std::move(link), 0);
}

}  // namespace toolkit
