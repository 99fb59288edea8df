/*
 * Runs the two ways of adding points in bulk, by pasting text and by importing a bench log. Both
 * take the same path: readyForPoints checks access and counts the rows, the input is checked, a
 * dialog box shows the points, and storeNewPoints writes them only if the box was accepted and is
 * still ready. An import also carries its column choices over to the next one, through the user
 * settings or, without them, a variable that lasts as long as the program.
 */
#include "update/MeasuresImport.h"

#include "common/Messages.h"
#include "common/SideText.h"
#include "common/UserSettings.h"
#include "data/DataModule.h"
#include "data/RecordEditing.h"
#include "fit/PolynomesMenu.h"
#include "measures/BenchLog.h"
#include "measures/PastedPoints.h"
#include "measures/StoreNewPoints.h"
#include "update/MeasuresDialog.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

#include <optional>

namespace kestrova {
namespace {

DialogRunner& dialogRunner()
{
    // Empty until a runner is set, and run() takes empty as the modal default. Being a function's
    // static, it is built on first use, whatever the order of start-up.
    static DialogRunner runner;
    return runner;
}

BenchLogChooser& benchLogChooser()
{
    static BenchLogChooser chooser;
    return chooser;
}

const QString kImportDialog = QStringLiteral("importMesures");

// The mapping of the last import while the program runs, when it keeps no settings.
std::optional<RememberedMapping>& mappingOfThisRun()
{
    static std::optional<RememberedMapping> remembered;
    return remembered;
}

// The mapping of the last import: kept in the settings when the program has them (a unit that is
// not one of its field's, or an empty title, is left out there), else that of this run.
std::optional<RememberedMapping> lastMapping()
{
    // Absent settings and settings without a mapping differ: the first falls back on this run's
    // mapping, the second returns nothing, and the import box then proposes columns from the
    // titles alone.
    const UserSettings* settings = dialogSettings();
    if (!settings)
        return mappingOfThisRun();
    const std::optional<UserSettings::ImportMapping> kept = settings->importMapping();
    if (!kept)
        return std::nullopt;
    RememberedMapping mapping;
    mapping.average = kept->average;
    for (int f = 0; f < kPointFieldCount; ++f) {
        const auto field = PointField(f);
        const auto column = kept->columns.constFind(pointColumn(field));
        // Title and unit are taken together or not at all. A skipped field keeps its empty title,
        // while the others are still recalled.
        if (column != kept->columns.cend() && unitFactor(field, column->unit)) {
            mapping.titles[std::size_t(f)] = column->title;
            mapping.units[std::size_t(f)] = column->unit;
        }
    }
    return mapping;
}

void keepMapping(const RememberedMapping& mapping)
{
    UserSettings* settings = dialogSettings();
    if (!settings) {
        mappingOfThisRun() = mapping;
        return;
    }
    UserSettings::ImportMapping kept;
    kept.average = mapping.average;
    for (int f = 0; f < kPointFieldCount; ++f) {
        // Fields imported from no column get no entry, which lastMapping reads back as an empty
        // title.
        if (!mapping.titles[std::size_t(f)].isEmpty())
            kept.columns.insert(
                pointColumn(PointField(f)), {mapping.titles[std::size_t(f)], mapping.units[std::size_t(f)]});
    }
    settings->setImportMapping(kept);
}

int run(QDialog& dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
}

// Whether set n of the current servo can take points; says why not otherwise. An open point row
// is saved first, so the counts are those the new points come after.
bool readyForPoints(DataModule& data, int set, std::array<int, 3>& counts)
{
    // Asked before anything is touched, so a refusal leaves an open row as it is.
    const PointAccess access = pointAccess(data.ADOQueryFiltre(), true, set);
    if (!access.open) {
        messages().error(access.hint);
        return false;
    }
    // Must precede the counting: a row still being entered is not in recordCount(), and the limit
    // check would work with too low a number.
    data.measurementList(set).settle();
    // All three lists are counted because the limit check receives them together. Set n sits at
    // index n - 1.
    for (int n = 1; n <= 3; ++n)
        counts[std::size_t(n - 1)] = data.measurementList(n).recordCount();
    return true;
}

} // namespace

void setMeasuresDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}
void setBenchLogChooser(BenchLogChooser chooser)
{
    benchLogChooser() = std::move(chooser);
}

void addMeasuresItems(PolynomesMenu& menu, DataModule& data, QWidget* parent)
{
    // The clipboard is read when the item is chosen, not when the menu is built. Both handlers
    // hold data by reference, so it must outlive the menu.
    menu.addPointItem(QStringLiteral("Coller des mesures"), QStringLiteral("Collerdesmesures1"),
        [&data, parent](int set) { pasteMeasures(parent, data, set, QGuiApplication::clipboard()->text()); });
    menu.addPointItem(QStringLiteral("Importer des mesures…"), QStringLiteral("Importerdesmesures1"),
        [&data, parent](int set) { importMeasures(parent, data, set); });
}

void pasteMeasures(QWidget* parent, DataModule& data, int set, const QString& text)
{
    std::array<int, 3> counts{};
    if (!readyForPoints(data, set, counts))
        return;
    // Text that cannot be pasted as a whole is reported here and opens no box.
    if (const QString problem = pastedTextProblem(text); !problem.isEmpty()) {
        messages().error(problem);
        return;
    }
    PasteDialog dialog(text, set, counts, parent);
    // The result alone is not enough: a replaced runner can return Accepted without going through
    // the button, which is disabled when the points are not ready.
    if (run(dialog) == QDialog::Accepted && dialog.readyToAdd())
        storeNewPoints(data, set, dialog.points().points);
}

void importMeasures(QWidget* parent, DataModule& data, int set)
{
    std::array<int, 3> counts{};
    if (!readyForPoints(data, set, counts))
        return;
    const QString folder = startFolder(kImportDialog);
    const QString path = benchLogChooser()
        ? benchLogChooser()(parent, folder)
        : QFileDialog::getOpenFileName(parent, QStringLiteral("Importer des mesures"), folder,
            QStringLiteral("Relevés du banc (*.csv *.txt);;Tous les fichiers (*)"));
    if (path.isEmpty())
        return;
    // Kept before the file is read, so the next import starts in this folder even if reading fails
    // or the box is cancelled.
    keepStartFolder(kImportDialog, path);
    const std::optional<QString> text = readSideFile(path);
    if (!text) {
        messages().error(QStringLiteral("Impossible de lire le fichier « %1 ».").arg(path));
        return;
    }
    ImportDialog dialog(path, *text, lastMapping(), set, counts, parent);
    // The dialog's constructor reads the table, so this can be tested before the box is shown.
    if (dialog.table().header.isEmpty()) {
        messages().error(QStringLiteral("Le fichier « %1 » ne contient aucune ligne.").arg(path));
        return;
    }
    if (run(dialog) != QDialog::Accepted || !dialog.readyToAdd())
        return;
    // Kept only for a confirmed import, so trying out columns and cancelling leaves the earlier
    // mapping in place. It is tied to the titles, since the next file may order its columns
    // differently.
    keepMapping(rememberMapping(dialog.table().header, dialog.mapping()));
    storeNewPoints(data, set, dialog.points().points);
}

} // namespace kestrova
