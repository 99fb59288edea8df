// What the program remembers between runs for its user, kept with QSettings in the platform's
// configuration folder: read with defaults and checked before use. A file that cannot be read is
// as if empty and one that cannot be written is left as it is: settings never stop the program.
#pragma once

#include <QList>
#include <QMap>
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

    // A window's inputs by control name, kept as they were set: whoever applies them checks them
    // against the controls (range, entries).
    struct ControlValues {
        QMap<QString, double> numbers; // a spin box's value, a fixed list's position
        QMap<QString, QString> texts; // an editable list's text
        bool operator==(const ControlValues&) const = default;
    };
    // Those kept for the window named window (empty when none were); numbers that do not read as
    // finite numbers are left out.
    ControlValues controlValues(const QString& window) const;
    void setControlValues(const QString& window, const ControlValues& values);

    // The bench import's last mapping by column title: for each point field read (by the field's
    // column name), the title of the file's column and the unit it was written in.
    struct ImportMapping {
        struct Column {
            QString title;
            QString unit;
            bool operator==(const Column&) const = default;
        };
        QMap<QString, Column> columns;
        bool average = false;
        bool operator==(const ImportMapping&) const = default;
    };
    // Nothing when no import was kept; columns without a title are left out.
    std::optional<ImportMapping> importMapping() const;
    void setImportMapping(const ImportMapping& mapping);

    // The folder the file dialog named dialog was last used in, when it still exists; otherwise
    // the working folder, where every dialog starts the first time.
    QString dialogFolder(const QString& dialog) const;
    // Keeps the folder of the file chosen in that dialog.
    void keepDialogFolder(const QString& dialog, const QString& chosenFile);

    // Writes what was set; false when the file could not be written (nothing else happens).
    bool save();

private:
    std::unique_ptr<QSettings> m_settings;
};

// The settings read and written by the dialogs that no window keeps (the file dialogs' folders,
// the bench import's mapping): those of the main window in use, none when it keeps nothing.
UserSettings* dialogSettings();
void setDialogSettings(UserSettings* settings);
// The folder a file dialog starts in: the one it was last used in with the settings in force, the
// working folder without settings.
QString startFolder(const QString& dialog);
// Keeps the folder of the file chosen in a dialog, when settings are in force.
void keepStartFolder(const QString& dialog, const QString& chosenFile);

} // namespace kestrova
