#include "common/UserSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace kestrova {
namespace {

const QString kWindowGeometry = QStringLiteral("fenetre/geometrie");
const QString kWindowMaximised = QStringLiteral("fenetre/maximisee");
const QString kLastBasket = QStringLiteral("panier/precedent");
constexpr int kMaximumBasket = 10;

} // namespace

QString UserSettings::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kestrova/kestrova.conf");
}

UserSettings::UserSettings(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserSettings::~UserSettings() = default;

std::optional<UserSettings::WindowPlace> UserSettings::windowPlace(
    const QList<QRect>& availableAreas, const QMargins& frame, const QSize& minimum, const QSize& maximum) const
{
    const QVariant kept = m_settings->value(kWindowGeometry);
    if (!kept.canConvert<QRect>())
        return std::nullopt;
    const QRect geometry = kept.toRect();
    if (!geometry.isValid() || geometry.width() < minimum.width() || geometry.height() < minimum.height()
        || geometry.width() > maximum.width() || geometry.height() > maximum.height())
        return std::nullopt;
    const QRect framed = geometry.marginsAdded(frame);
    for (const QRect& area : availableAreas) {
        if (area.contains(framed))
            return WindowPlace{geometry, m_settings->value(kWindowMaximised).toBool()};
    }
    return std::nullopt;
}

void UserSettings::setWindowPlace(const WindowPlace& place)
{
    m_settings->setValue(kWindowGeometry, place.geometry);
    m_settings->setValue(kWindowMaximised, place.maximised);
}

QList<qint64> UserSettings::lastBasket() const
{
    QList<qint64> ids;
    for (const QString& text : m_settings->value(kLastBasket).toStringList()) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (ok && id >= 1 && !ids.contains(id) && ids.size() < kMaximumBasket)
            ids.append(id);
    }
    return ids;
}

void UserSettings::setLastBasket(const QList<qint64>& ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    if (texts.isEmpty())
        m_settings->remove(kLastBasket);
    else
        m_settings->setValue(kLastBasket, texts);
}

bool UserSettings::save()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace kestrova
