#include "update/MeasuresImport.h"

#include "common/Messages.h"
#include "common/SideText.h"
#include "data/DataModule.h"
#include "data/RecordEditing.h"
#include "fit/PolynomesMenu.h"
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
    static DialogRunner runner;
    return runner;
}

BenchLogChooser& benchLogChooser()
{
    static BenchLogChooser chooser;
    return chooser;
}

// The mapping of the last import, for the next one while the program runs.
std::optional<RememberedMapping>& lastMapping()
{
    static std::optional<RememberedMapping> remembered;
    return remembered;
}

int run(QDialog& dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
}

// Whether set n of the current servo can take points; says why not otherwise. An open point row
// is saved first, so the counts are those the new points come after.
bool readyForPoints(DataModule& data, int set, std::array<int, 3>& counts)
{
    const PointAccess access = pointAccess(*data.ADOQueryFiltre, true, set);
    if (!access.open) {
        messages().error(access.hint);
        return false;
    }
    data.measurementList(set).settle();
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
    if (const QString problem = pastedTextProblem(text); !problem.isEmpty()) {
        messages().error(problem);
        return;
    }
    PasteDialog dialog(text, set, counts, parent);
    if (run(dialog) == QDialog::Accepted && dialog.readyToAdd())
        storeNewPoints(data, set, dialog.points().points);
}

void importMeasures(QWidget* parent, DataModule& data, int set)
{
    std::array<int, 3> counts{};
    if (!readyForPoints(data, set, counts))
        return;
    const QString path = benchLogChooser()
        ? benchLogChooser()(parent)
        : QFileDialog::getOpenFileName(parent, QStringLiteral("Importer des mesures"), QString(),
            QStringLiteral("Relevés du banc (*.csv *.txt);;Tous les fichiers (*)"));
    if (path.isEmpty())
        return;
    const std::optional<QString> text = readSideFile(path);
    if (!text) {
        messages().error(QStringLiteral("Impossible de lire le fichier « %1 ».").arg(path));
        return;
    }
    ImportDialog dialog(path, *text, lastMapping(), set, counts, parent);
    if (dialog.table().header.isEmpty()) {
        messages().error(QStringLiteral("Le fichier « %1 » ne contient aucune ligne.").arg(path));
        return;
    }
    if (run(dialog) != QDialog::Accepted || !dialog.readyToAdd())
        return;
    lastMapping() = rememberMapping(dialog.table().header, dialog.mapping());
    storeNewPoints(data, set, dialog.points().points);
}

} // namespace kestrova
