// The screen is read through a short-lived QGuiApplication: Qt reads its scale factor only when
// the application object is created, so the real one comes after.
#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {
namespace {

// The platform named by -platform or QT_QPA_PLATFORM ("offscreen:configfile=..." included).
QString platformOf(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

} // namespace

double screenFitScale(QSizeF available)
{
    const QSizeF room = available - kFrameAllowance;
    if (available.width() <= 0 || available.height() <= 0)
        return 1.0;
    const double scale
        = std::min({1.0, room.width() / kDesignWindowSize.width(), room.height() / kDesignWindowSize.height()});
    // Rounded so that 0.91 stays 0.91 whatever the binary rounding of the quotient.
    return std::floor(scale * 100.0 + 1e-9) / 100.0;
}

ScreenScale screenScaleFor(QSizeF available, double devicePixelRatio)
{
    const double scale = screenFitScale(available);
    if (scale >= 1.0 || devicePixelRatio <= 0)
        return {};
    if (devicePixelRatio * scale >= 1.0)
        return {scale, 1.0};
    // Qt's factor as far as an overall ratio of 1 (rounded up so that it does not fall just
    // below), the rest on the screen as it then is.
    const double factor = std::min(1.0, std::ceil(10000.0 / devicePixelRatio) / 10000.0);
    return {factor, std::max(kSmallestWindowScale, screenFitScale(available / factor))};
}

QSize fittedWindowSize(QSizeF available, double hostScale)
{
    const QSizeF room = (available - kFrameAllowance) / (hostScale > 0 ? hostScale : 1.0);
    return QSize(int(std::min(kDesignWindowSize.width(), std::max(200.0, room.width()))),
        int(std::min(kDesignWindowSize.height(), std::max(200.0, room.height()))));
}

bool holdsDesignSize(QSizeF available)
{
    const QSizeF room = available - kFrameAllowance;
    return room.width() >= kDesignWindowSize.width() && room.height() >= kDesignWindowSize.height();
}

std::optional<double> fitWindowToScreen(int argc, char** argv)
{
    const QString platform = platformOf(argc, argv);
    // The offscreen platform's default screen keeps the design size (tests, pictures).
    if (platform.startsWith(QLatin1String("offscreen")) && !platform.contains(QLatin1String("configfile=")))
        return std::nullopt;
    QSizeF available;
    double ratio = 1.0;
    {
        // The probe may take Qt's own arguments out of its copy of argv; the real one keeps them.
        std::vector<char*> arguments(argv, argv + argc);
        arguments.push_back(nullptr);
        int count = argc;
        QGuiApplication probe(count, arguments.data());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            available = screen->availableGeometry().size();
            ratio = screen->devicePixelRatio();
        }
    }
    const ScreenScale scale = screenScaleFor(available, ratio);
    if (scale.qtFactor < 1.0) {
        bool set = false;
        const double userFactor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
        const double factor = (set && userFactor > 0 ? userFactor : 1.0) * scale.qtFactor;
        qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'f', 4));
    }
    return scale.hostScale;
}

} // namespace kestrova
