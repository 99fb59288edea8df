// Fitting the fixed-size main window (1 200 x 800 as designed) to a smaller screen: the whole
// window is scaled down uniformly. Qt's high-DPI scale factor, which must be set before the
// application object exists, takes the part of the scale that keeps at least one device pixel
// per window pixel (below that Qt's widgets paint unscaled, and are cut); the rest is done by
// showing the window in a ScaledWindow. Only a screen too small even for the smallest scale
// shows the window's pages in a scrolled area of the screen's size.
#pragma once

#include "common/WindowFrame.h"

#include <QSize>
#include <QSizeF>

#include <optional>

namespace kestrova {

// The window's contents are scaled from kDesignWindowSize; its frame, kFrameAllowance, is not.
// The smallest scale of the window's contents: below it texts are no longer readable.
constexpr double kSmallestWindowScale = 0.5;

// The uniform scale (at most 1, rounded down to hundredths) that makes the window and its
// frame fit in the available area of a screen, in the screen's logical pixels.
double screenFitScale(QSizeF available);

// How the window is scaled on a screen: qtFactor over the screen's own device pixel ratio (never
// so small that the overall ratio falls below 1), then hostScale in a ScaledWindow (1: none).
struct ScreenScale {
    double qtFactor = 1.0;
    double hostScale = 1.0;
    bool operator==(const ScreenScale&) const = default;
};
ScreenScale screenScaleFor(QSizeF available, double devicePixelRatio);

// The window's size on a screen whose available area (logical pixels) is given, the window's
// contents being shown at hostScale: the design size, or less when even so it does not fit.
QSize fittedWindowSize(QSizeF available, double hostScale = 1.0);

// Whether an available area (logical pixels) holds the window at its design size with its frame:
// there the window may grow beyond the design size.
bool holdsDesignSize(QSizeF available);

// Before the application object is created: when the primary screen's available area is
// smaller than the window, sets QT_SCALE_FACTOR (multiplying a factor the user set) and returns
// the scale left for a ScaledWindow (1 when none is needed). Returns nothing on the offscreen
// platform without a configured screen, where the window keeps the design size.
std::optional<double> fitWindowToScreen(int argc, char** argv);

} // namespace kestrova
