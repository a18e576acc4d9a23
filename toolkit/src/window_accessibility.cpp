/*
 * Answers requests for the window's accessible object and passes default actions, named by
 * accessible id, on to the content.
 */
#include "accessible_object/object_request.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {

std::optional<LRESULT> WindowImplBase::OnGetObject(WPARAM wParam, LPARAM lParam) {
  // Made on the first request and reused for later ones.
  if (!accessibleLink_) accessibleLink_ = std::make_shared<AccessibleWindowLink>(GetHWND(), content_);
  return AnswerObjectRequest(accessibleLink_, wParam, lParam);
}

std::optional<LRESULT> WindowImplBase::OnAccessibleDefaultAction(WPARAM accessibleId) {
  content_.DoDefaultAction(static_cast<LONG>(accessibleId));
  return 0;
}

}  // namespace toolkit
