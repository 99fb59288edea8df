// What the program remembers between runs for its user, kept with QSettings in the platform's
// configuration folder: read with defaults and checked before use. A file that cannot be read is
// as if empty and one that cannot be written is left as it is: settings never stop the program.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace kestrova {

class UserSettings {
public:
    // The user's settings file: <configuration folder>/kestrova/kestrova.conf.
    static QString defaultFilePath();

    explicit UserSettings(const QString& filePath = defaultFilePath());
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    // The window's normal geometry (client area, without the frame) and whether it was maximised.
    struct WindowPlace {
        QRect geometry;
        bool maximised = false;
        bool operator==(const WindowPlace&) const = default;
    };
    // The place kept last, when the window with its frame lies wholly inside one of the screens'
    // available areas and its size is within [minimum, maximum]; nothing otherwise.
    std::optional<WindowPlace> windowPlace(
        const QList<QRect>& availableAreas, const QMargins& frame, const QSize& minimum, const QSize& maximum) const;
    void setWindowPlace(const WindowPlace& place);

    // The servos the basket held when the program last ended (slot order; ids of 1 and above).
    QList<qint64> lastBasket() const;
    void setLastBasket(const QList<qint64>& ids);

    // Page 0's chart options, but for the kind of chart (close-up or comparison): the basket starts
    // empty, and an empty comparison is no way to start.
    struct ChartOptions {
        bool fixedScales = false;
        int torqueMaxGcm = 4500;
        int voltageSet = 0; // 0..2
        int photo = 0; // 0 servo, 1 gears
        bool operator==(const ChartOptions&) const = default;
    };
    // What was kept, each value missing or out of range taken from start.
    ChartOptions chartOptions(const ChartOptions& start) const;
    void setChartOptions(const ChartOptions& options);

    // The servo list's order: the field sorted on (none: the query's order) and the direction.
    struct ListOrder {
        QString field;
        Qt::SortOrder direction = Qt::AscendingOrder;
        bool operator==(const ListOrder&) const = default;
    };
    ListOrder listOrder() const;
    void setListOrder(const ListOrder& order);

    // Writes what was set; false when the file could not be written (nothing else happens).
    bool save();

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace kestrova
