// WM_GETOBJECT for a window of the toolkit, answered the platform's way: the stand-in's
// own tree request (object_request_stand_in.cpp), or an IAccessible for OBJID_CLIENT on
// Windows (object_request_windows.cpp). Nothing means the default processing answers.
#pragma once

#include <memory>
#include <optional>

#include "window_link.h"

namespace toolkit {

std::optional<LRESULT> AnswerObjectRequest(const std::shared_ptr<const AccessibleWindowLink>& link, WPARAM wParam,
                                           LPARAM lParam);

}  // namespace toolkit
