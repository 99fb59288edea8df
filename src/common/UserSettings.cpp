/*
 * Keeps window places, the basket, chart options, control values, import columns and dialog
 * folders in one INI file through QSettings. Setters change values held by QSettings, and save()
 * forces them out and reports the outcome. Getters treat what they find as possibly missing or
 * edited by hand: numbers are range-checked, and what does not fit is dropped or replaced by a
 * default. Setters for groups of entries first remove the old group, so that nothing from an
 * earlier state mixes with the new one. Free functions at the end reach one shared instance,
 * registered with setDialogSettings(), and manage without it when none is registered.
 */
#include "common/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace kestrova {
namespace {

const QString kWindowGeometry = QStringLiteral("fenetre/geometrie");
const QString kWindowMaximised = QStringLiteral("fenetre/maximisee");
const QString kLastBasket = QStringLiteral("panier/precedent");
// Applied on reading only: lastBasket() stops adding Ids at this count, while setLastBasket()
// writes the list it is given uncut.
constexpr int kMaximumBasket = 10;
const QString kFixedScales = QStringLiteral("graphiques/echellesFixes");
const QString kTorqueMax = QStringLiteral("graphiques/coupleMax");
const QString kVoltageSet = QStringLiteral("graphiques/serie");
const QString kPhoto = QStringLiteral("graphiques/photo");
const QString kOrderField = QStringLiteral("liste/tri");
const QString kOrderDescending = QStringLiteral("liste/decroissant");
const QString kNumbers = QStringLiteral("/nombres");
const QString kTexts = QStringLiteral("/textes");
const QString kImport = QStringLiteral("importMesures");
const QString kImportAverage = QStringLiteral("importMesures/moyenne");
const QString kImportColumns = QStringLiteral("importMesures/colonnes");
const QString kFolders = QStringLiteral("dossiers/");

// Not owned: whoever registers settings here must register nullptr or others before destroying
// them, since the functions below use the pointer whenever it is not null.
UserSettings* g_dialogSettings = nullptr;

// The kept whole number at key when it lies in [low, high]; otherwise fallback.
int keptNumber(const QSettings& settings, const QString& key, int low, int high, int fallback)
{
    // A missing key gives an invalid QVariant, for which toInt() sets ok to false, so absent,
    // unreadable and out-of-range values all end in fallback.
    bool ok = false;
    const int kept = settings.value(key).toInt(&ok);
    return ok && kept >= low && kept <= high ? kept : fallback;
}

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
    // The size is tested without the frame, on the client area that setWindowPlace() kept; both
    // bounds are inclusive.
    if (!geometry.isValid() || geometry.width() < minimum.width() || geometry.height() < minimum.height()
        || geometry.width() > maximum.width() || geometry.height() > maximum.height())
        return std::nullopt;
    // With margins of 8 left, right and below and 30 above, a 1200 x 800 window at (100, 100)
    // becomes 1216 x 838 at (92, 70). A single area must hold all of that, so a window straddling
    // two screens is not restored.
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
    // A list of one may come back from the file as a plain string, which toStringList() turns into
    // a list of one again. Entries that are not numbers, below 1 or repeated are skipped: "3",
    // "3", "0", "x", "7" gives 3 and 7, in the order kept.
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

UserSettings::ChartOptions UserSettings::chartOptions(const ChartOptions& start) const
{
    ChartOptions options = start;
    // The flag travels as 0 or 1, which is why setChartOptions() converts it to int: a bool would
    // be written to the file as "true" or "false", which toInt() refuses, and the start value
    // would then win over the kept one.
    options.fixedScales = keptNumber(*m_settings, kFixedScales, 0, 1, start.fixedScales) == 1;
    options.torqueMaxGcm = keptNumber(*m_settings, kTorqueMax, 1, 1000000, start.torqueMaxGcm);
    options.voltageSet = keptNumber(*m_settings, kVoltageSet, 0, 2, start.voltageSet);
    options.photo = keptNumber(*m_settings, kPhoto, 0, 1, start.photo);
    return options;
}

void UserSettings::setChartOptions(const ChartOptions& options)
{
    m_settings->setValue(kFixedScales, int(options.fixedScales));
    m_settings->setValue(kTorqueMax, options.torqueMaxGcm);
    m_settings->setValue(kVoltageSet, options.voltageSet);
    m_settings->setValue(kPhoto, options.photo);
}

UserSettings::ListOrder UserSettings::listOrder() const
{
    // The direction counts only together with a field; without one the default order is returned,
    // whatever direction is kept.
    const QString field = m_settings->value(kOrderField).toString();
    if (field.isEmpty())
        return {};
    return {field, m_settings->value(kOrderDescending).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder};
}

void UserSettings::setListOrder(const ListOrder& order)
{
    if (order.field.isEmpty()) {
        m_settings->remove(kOrderField);
        m_settings->remove(kOrderDescending);
        return;
    }
    m_settings->setValue(kOrderField, order.field);
    m_settings->setValue(kOrderDescending, order.direction == Qt::DescendingOrder);
}

UserSettings::ControlValues UserSettings::controlValues(const QString& window) const
{
    ControlValues values;
    // Between beginGroup() and endGroup() every key is taken relative to the group. Each
    // beginGroup() needs its endGroup() before the next group is opened, or the texts would be
    // looked up beneath the numbers.
    m_settings->beginGroup(window + kNumbers);
    for (const QString& name : m_settings->childKeys()) {
        bool ok = false;
        const double number = m_settings->value(name).toString().toDouble(&ok);
        if (ok && std::isfinite(number))
            values.numbers.insert(name, number);
    }
    m_settings->endGroup();
    m_settings->beginGroup(window + kTexts);
    for (const QString& name : m_settings->childKeys())
        values.texts.insert(name, m_settings->value(name).toString());
    m_settings->endGroup();
    return values;
}

void UserSettings::setControlValues(const QString& window, const ControlValues& values)
{
    // Removes the numbers and the texts of this window together, so that a control absent from
    // values does not keep an old entry. The window name must not be empty: QSettings::remove()
    // with an empty key clears the whole current group, here the entire file.
    m_settings->remove(window);
    for (auto number = values.numbers.begin(); number != values.numbers.end(); ++number)
        m_settings->setValue(window + kNumbers + QLatin1Char('/') + number.key(), number.value());
    for (auto text = values.texts.begin(); text != values.texts.end(); ++text)
        m_settings->setValue(window + kTexts + QLatin1Char('/') + text.key(), text.value());
}

std::optional<UserSettings::ImportMapping> UserSettings::importMapping() const
{
    // setImportMapping() writes this key in every case, even for a mapping without columns, so its
    // presence is what tells a kept mapping from none.
    if (!m_settings->contains(kImportAverage))
        return std::nullopt;
    ImportMapping mapping;
    mapping.average = keptNumber(*m_settings, kImportAverage, 0, 1, 0) == 1;
    m_settings->beginGroup(kImportColumns);
    // Each field is a subgroup holding "titre" and "unite". The title decides whether the column
    // counts; a missing unit is read as an empty text.
    for (const QString& field : m_settings->childGroups()) {
        const QString title = m_settings->value(field + QStringLiteral("/titre")).toString();
        if (!title.isEmpty())
            mapping.columns.insert(field, {title, m_settings->value(field + QStringLiteral("/unite")).toString()});
    }
    m_settings->endGroup();
    return mapping;
}

void UserSettings::setImportMapping(const ImportMapping& mapping)
{
    // Takes the flag and all the columns away first, or fields mapped last time but not now would
    // reappear in importMapping().
    m_settings->remove(kImport);
    m_settings->setValue(kImportAverage, int(mapping.average));
    for (auto column = mapping.columns.begin(); column != mapping.columns.end(); ++column) {
        const QString field = kImportColumns + QLatin1Char('/') + column.key();
        m_settings->setValue(field + QStringLiteral("/titre"), column->title);
        m_settings->setValue(field + QStringLiteral("/unite"), column->unit);
    }
}

QString UserSettings::dialogFolder(const QString& dialog) const
{
    const QString kept = m_settings->value(kFolders + dialog).toString();
    return !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : QDir::currentPath();
}

void UserSettings::keepDialogFolder(const QString& dialog, const QString& chosenFile)
{
    // An empty name, which is what a cancelled file dialog returns, leaves the folder kept before
    // in place.
    if (!chosenFile.isEmpty())
        m_settings->setValue(kFolders + dialog, QFileInfo(chosenFile).absolutePath());
}

bool UserSettings::save()
{
    // sync() writes at once instead of when Qt next chooses to, so that status() can report a
    // failed write to the caller.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

UserSettings* dialogSettings()
{
    return g_dialogSettings;
}

void setDialogSettings(UserSettings* settings)
{
    g_dialogSettings = settings;
}

QString startFolder(const QString& dialog)
{
    return g_dialogSettings ? g_dialogSettings->dialogFolder(dialog) : QDir::currentPath();
}

void keepStartFolder(const QString& dialog, const QString& chosenFile)
{
    if (g_dialogSettings)
        g_dialogSettings->keepDialogFolder(dialog, chosenFile);
}

} // namespace kestrova
