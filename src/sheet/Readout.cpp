// Readout texts of the chart cursor.
#include "sheet/Readout.h"

#include "common/NumberFormat.h"

#include <cmath>

namespace kestrova {

// Evaluates a cubic at the cursor and writes the result and the torque as legend text.
float readoutValue(const Coefficients& curve, float limit, double x)
{
    // Negated, so that a NaN torque or limit reads 0 as well.
    if (!(x <= limit))
        return 0;
    const double value = curve[0] + curve[1] * x + curve[2] * x * x + curve[3] * x * x * x;
    const float rounded = float(value);
    // Tested after the narrowing, which is where a large double can stop being finite.
    return std::isfinite(rounded) ? rounded : 0.0f;
}

QString readoutTitle(const QString& title, float value, ChartKind chart)
{
    static const char* const patterns[kChartCount] = {"#0.000", "#0", "#0.00"};
    static const char* const units[kChartCount] = {" sec/60°", " mA", " deg"};
    // The last separator starts the part to replace, so repeated readouts do not pile up: "A - 5
    // v" keeps "A".
    const qsizetype separator = title.lastIndexOf(QStringLiteral(" - "));
    const QString name = separator >= 0 ? title.left(separator) : title.trimmed();
    return name + QStringLiteral(" - ") + formatPattern(value, QString::fromLatin1(patterns[int(chart)]))
        + QString::fromUtf8(units[int(chart)]);
}

QString cursorTorqueText(double torque)
{
    return QStringLiteral("à ") + formatPattern(torque, QStringLiteral("# ##0")) + QStringLiteral(" gr.cm");
}

} // namespace kestrova
