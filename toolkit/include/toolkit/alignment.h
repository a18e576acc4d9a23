// How text sits in its rectangle, across and down.
#pragma once

namespace toolkit {

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };

}  // namespace toolkit
