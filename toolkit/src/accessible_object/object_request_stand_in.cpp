#include "object_request.h"

#include "accessible_tree/accessible_tree.h"

namespace toolkit {

// Answers only the stand-in's own object id with a buffer to fill; other requests go on.
std::optional<LRESULT> AnswerObjectRequest(const std::shared_ptr<const AccessibleWindowLink>& link, WPARAM wParam,
                                           LPARAM lParam) {
  if (static_cast<LONG>(lParam) != kAccessibleTreeObjectId || wParam == 0) return std::nullopt;
  *reinterpret_cast<AccessibleTree*>(wParam) = link->Tree();
  return 1;
}

}  // namespace toolkit
