// UTF-8 as the UTF-16 that Windows takes.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// Invalid bytes come out as U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace toolkit
