// Fitting the fixed-size main window (1 200 x 800 as designed) to a smaller screen: the whole
// window is scaled down uniformly through Qt's high-DPI scale factor, which must be set before
// the application object exists.
#pragma once

#include <QSizeF>

namespace kestrova {

// The design size of the window's contents and room for the window's frame and title bar.
constexpr QSizeF kDesignWindowSize{1200, 800};
constexpr QSizeF kFrameAllowance{16, 40};

// The uniform scale (at most 1, rounded down to hundredths) that makes the window and its
// frame fit in the available area of a screen, both in the screen's logical pixels.
double screenFitScale(QSizeF available);

// Before the application object is created: when the primary screen's available area is
// smaller than the window, sets QT_SCALE_FACTOR (multiplying a factor the user set). The
// offscreen platform without a configured screen is left at the design size.
void fitWindowToScreen(int argc, char** argv);

} // namespace kestrova
