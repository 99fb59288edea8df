// The main window's size as designed, and the room that a top-level window's frame and title bar,
// drawn by the window manager, take on the screen beside the window's contents.
#pragma once

#include <QSizeF>

namespace kestrova {

// The design size of the main window's contents (its frame is not part of it).
constexpr QSizeF kDesignWindowSize{1200, 800};
// An allowance: the real frame is known only once shown.
constexpr QSizeF kFrameAllowance{16, 40};

} // namespace kestrova
