// Series colours: red, yellow, blue, black, then the further basket slots.
#include "sheet/SeriesColours.h"

#include "sheet/CurveTables.h"

namespace kestrova {

QColor seriesColour(int series)
{
    static const QRgb colours[kSeriesCount]
        = {0xFF0000, 0xFFFF00, 0x0000FF, 0x000000, 0x408080, 0x00FF80, 0x800040, 0x80FFFF, 0x808000, 0xC0C0C0};
    return QColor::fromRgb(colours[series]);
}

} // namespace kestrova
