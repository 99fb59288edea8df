// Fitting the fixed-size main window (1 200 x 800 as designed) to a smaller screen: the whole
// window is scaled down uniformly through Qt's high-DPI scale factor, which must be set before
// the application object exists. Qt's widgets are painted unscaled (and cut) when the overall
// scale falls below one device pixel per window pixel, so the factor stops there; a window
// still too large then shows its pages in a scrolled area of the screen's size.
#pragma once

#include <QSize>
#include <QSizeF>

namespace kestrova {

// The design size of the window's contents and room for the window's frame and title bar.
constexpr QSizeF kDesignWindowSize{1200, 800};
constexpr QSizeF kFrameAllowance{16, 40};

// The uniform scale (at most 1, rounded down to hundredths) that makes the window and its
// frame fit in the available area of a screen, both in the screen's logical pixels.
double screenFitScale(QSizeF available);

// The factor to apply over the screen's own device pixel ratio: screenFitScale, but never so
// small that the overall ratio falls below 1.
double qtScaleFor(QSizeF available, double devicePixelRatio);

// The window's size on a screen whose available area (logical pixels) is given: the design
// size, or less when even the scaled window does not fit.
QSize fittedWindowSize(QSizeF available);

// Before the application object is created: when the primary screen's available area is
// smaller than the window, sets QT_SCALE_FACTOR (multiplying a factor the user set). Returns
// whether the window should fit a screen at all: not on the offscreen platform without a
// configured screen, which keeps the design size.
bool fitWindowToScreen(int argc, char** argv);

} // namespace kestrova
