// Any text pasted into a point grid: read into points and refused lines, or refused whole when
// it is too large, and the limits of the sets checked for what it adds.
#include "FuzzSupport.h"
#include "common/SideText.h"
#include "measures/PastedPoints.h"

#include <cstdint>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // The first bytes: the points the three sets hold already; the rest, the clipboard's text.
    const std::array<int, 3> counts{data[0] % 50, data[1] % 50, data[2] % 50};
    const QString text = decodeSideText(QByteArray(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3)));
    const NewPoints read = parsePastedPoints(text);
    if (!read.problems.isEmpty())
        fuzz::require(read.points.isEmpty() && read.refused.isEmpty(), "a text too large is not read");
    fuzz::require(read.points.size() + read.refused.size() <= kPastedLineLimit, "no more than the lines allowed");
    for (const NewPoint& point : read.points)
        fuzz::require(point[PointField::Couple].has_value(), "every point has its torque");
    for (int set = 1; set <= 3; ++set)
        pointLimitProblem(counts, set, int(read.points.size()));
    return 0;
}
