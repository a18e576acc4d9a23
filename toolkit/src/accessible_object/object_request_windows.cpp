#include "client_accessible.h"
#include "object_request.h"
#include "oleacc_library.h"

namespace toolkit {
namespace {

// A screen reader in another process calls the object through COM: in a single-threaded
// apartment those calls arrive through this thread's message loop, one at a time beside
// the window's messages. In any other apartment, or without COM, they would come on COM's
// own threads (or not at all), so the system's default object answers instead.
bool ThreadIsInSingleThreadedApartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return false;
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA;
}

}  // namespace

// Only OBJID_CLIENT. The stand-in's tree request is refused here: its wParam is a pointer,
// which any process may send.
std::optional<LRESULT> AnswerObjectRequest(const std::shared_ptr<const AccessibleWindowLink>& link, WPARAM wParam,
                                           LPARAM lParam) {
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return std::nullopt;
  const OleaccLibrary* oleacc = SystemOleacc();
  if (!oleacc || !ThreadIsInSingleThreadedApartment()) return std::nullopt;
  IAccessible* object = NewClientAccessible(link);
  const LRESULT result = oleacc->lresultFromObject(__uuidof(IAccessible), wParam, object);
  object->Release();
  return result;
}

}  // namespace toolkit
