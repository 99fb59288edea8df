/*
 * Runs the CSV export of the servo list from the command line. parseCsvExportRequest turns the
 * arguments into a request, or into nothing when the option is absent, and exportServoListCsv
 * carries it out: open the database, check it, filter the list, pick the columns, write the file.
 * The filter is set on the dataset itself, so it has to be in place before servoListTable reads
 * the rows. Errors travel as exceptions, and writing comes last, so a failure in an earlier step
 * leaves the target file untouched.
 */
#include "export/CommandLineExport.h"

#include "common/Errors.h"
#include "common/ProgramMode.h"
#include "data/DataModule.h"
#include "data/ServoListColumns.h"
#include "export/CsvWriter.h"
#include "export/SafeFile.h"
#include "export/TableExports.h"
#include "filters/CriteriaFilter.h"
#include "filters/FilterTable.h"
#include "filters/FilterText.h"

#include <QDir>

namespace kestrova {
namespace {

// Record numbers start at 1, hence the loop up to and including recordCount(); an empty dataset
// gives an empty list.
QStringList manufacturers(Dataset& makers)
{
    QStringList names;
    for (int rec = 1; rec <= makers.recordCount(); ++rec)
        names.append(makers.rowAt(rec).value(makers.fieldIndex(QStringLiteral("Fabriquant"))).toString());
    return names;
}

// Filter k of the table applied to the list, as the filter menu applies it.
void applyFilter(Dataset& list, Dataset& makers, const FilterTable& table, int k)
{
    // The manufacturer only counts when the box offers it.
    const QString& maker = table.field(k, 2);
    const QString manufacturer = manufacturers(makers).contains(maker) ? maker : QString();
    // Fields 1 and 2 are the filter's name and manufacturer, so cells[0] holds field 3.
    QStringList cells;
    for (int f = 3; f <= kFilterFields; ++f)
        cells.append(table.field(k, f));
    const QString text = Texte_Filtre(manufacturer, cells, filterCells(list));
    const std::optional<Dataset::Predicate> predicate = compileCriteria(text, criteriaFields(list));
    // The throw comes before setFilter, so a refused text leaves the list's previous filter in
    // force.
    if (!predicate) {
        throw AppError(
            QStringLiteral("Le filtre %1 « %2 » de Filtres.txt est refusé : %3").arg(k).arg(table.field(k, 1), text));
    }
    list.setFilter(*predicate);
}

} // namespace

QString applyFolderFilter(Dataset& list, Dataset& makers, const QString& folder, int filter, bool filterGiven)
{
    const std::optional<FilterTable> table = loadFilterTable(QDir(folder).filePath(QStringLiteral("Filtres.txt")));
    if (table) {
        // With 3 filters defined, number 4 throws. Only the upper bound is tested here, so filter
        // must already be at least 1, as parseCsvExportRequest and the request's default of 1
        // ensure.
        if (filter > table->Nb_Filtres)
            throw AppError(QStringLiteral("Le filtre %1 n'existe pas : Filtres.txt en définit %2.")
                               .arg(filter)
                               .arg(table->Nb_Filtres));
        applyFilter(list, makers, *table, filter);
        return table->field(filter, 1);
    }
    if (filterGiven)
        throw AppError(
            QStringLiteral("Fichier Filtres.txt absent : le filtre %1 ne peut pas être appliqué.").arg(filter));
    return QString();
}

std::optional<CsvExportRequest> parseCsvExportRequest(const QStringList& arguments)
{
    const qsizetype option = arguments.indexOf(QStringLiteral("--export-csv"));
    if (option < 0)
        return std::nullopt;
    CsvExportRequest request;
    // A word starting with "--" counts as the next option, not as a file name: "--export-csv
    // --filtre 3" throws here.
    if (option + 1 >= arguments.size() || arguments[option + 1].isEmpty()
        || arguments[option + 1].startsWith(QLatin1String("--")))
        throw AppError(QStringLiteral("Option --export-csv : indiquez le fichier à écrire."));
    request.file = arguments[option + 1];
    request.serverUrl = serverBase(arguments);
    const qsizetype filter = arguments.indexOf(QStringLiteral("--filtre"));
    if (filter >= 0) {
        bool ok = false;
        // When --filtre is the last argument, number stays empty and toInt fails, so one error
        // covers a missing, a non-numeric and an out-of-range value.
        const QString number = filter + 1 < arguments.size() ? arguments[filter + 1] : QString();
        request.filter = number.toInt(&ok);
        if (!ok || request.filter < 1 || request.filter > kMaxFilters)
            throw AppError(QStringLiteral("Option --filtre : « %1 » n'est pas un numéro de filtre (1 à %2).")
                               .arg(number)
                               .arg(kMaxFilters));
        request.filterGiven = true;
    }
    return request;
}

void exportServoListCsv(const QString& folder, bool updateMode, const CsvExportRequest& request)
{
    DataModule data;
    data.openAll(folder, updateMode ? DataModule::Mode::Update : DataModule::Mode::Consultation, request.serverUrl);
    // A script must not take the list of a damaged file for the whole list.
    if (const QStringList problems = data.finishChecks(); !problems.isEmpty())
        throw DatabaseError(QStringLiteral("Liste non exportée : la base de données est endommagée (vérification "
                                           "d'intégrité : %1) ; la liste pourrait être incomplète.")
                                .arg(problems.join(QStringLiteral(" ; "))));
    applyFolderFilter(data.ADOQueryFiltre(), data.ADOQueryFabriquant(), folder, request.filter, request.filterGiven);
    QList<GridColumn> columns = servoListColumns();
    // kUpdateOnlyColumn is a position in the complete list, so this must come before any other
    // change to columns.
    if (!updateMode)
        columns.removeAt(kUpdateOnlyColumn);
    // A relative name is resolved against folder, not the working directory; an absolute one is
    // kept.
    const QString path = QDir(folder).absoluteFilePath(request.file);
    writeFileAtomically(path, csvDocument(servoListTable(data.ADOQueryFiltre(), columns)));
}

} // namespace kestrova
