// Room that a top-level window's frame and title bar, drawn by the window manager, take on the
// screen beside the window's contents (an allowance: the real frame is known only once shown).
#pragma once

#include <QSizeF>

namespace kestrova {

constexpr QSizeF kFrameAllowance{16, 40};

} // namespace kestrova
