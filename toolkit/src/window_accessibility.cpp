#include "toolkit/accessible_tree.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {

// Answers only the toolkit's own object id with a buffer to fill; other requests go on.
std::optional<LRESULT> WindowImplBase::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(lParam) != kAccessibleTreeObjectId || wParam == 0) return std::nullopt;
  *reinterpret_cast<AccessibleTree*>(wParam) = DescribeAccessibleTree(content_);
  return 1;
}

std::optional<LRESULT> WindowImplBase::OnAccessibleDefaultAction(WPARAM accessibleId) {
  content_.DoDefaultAction(static_cast<LONG>(accessibleId));
  return 0;
}

}  // namespace toolkit
