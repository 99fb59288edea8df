// kestrova [M] --export-csv FILE [--filtre N]: the servo list of the mode after filter N of
// "Filtres.txt" (1 by default), written as CSV without any window.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

class Dataset;

struct CsvExportRequest {
    QString file;
    QString serverUrl; // the server database the window would open; empty for the folder's file
    int filter = 1;
    bool filterGiven = false;
};

// The request the arguments hold (program name first), nothing without --export-csv; throws
// AppError with a French text when the option lacks its file or the filter is not a number. The
// database is the window's: --base, else KESTROVA_BASE, else the folder's file.
std::optional<CsvExportRequest> parseCsvExportRequest(const QStringList& arguments);

// Applies filter N of the folder's "Filtres.txt" to a servo list as the filter menu does (its
// manufacturer only when makers lists it) and returns the filter's name. Without the file the
// list stays whole, unless a filter was asked for. Throws AppError for a filter the file does not
// define or that the list refuses: never a silently unfiltered list.
QString applyFolderFilter(Dataset& list, Dataset& makers, const QString& folder, int filter, bool filterGiven);

// Opens the database of the request (the folder's file or the server) for the mode, applies the filter as the window would and
// writes the list's rows in order with the columns the mode's list shows. Throws AppError with a
// French text when the database, the filter or the file fails (a damaged file too); an unknown or
// refused filter is an error, never a silently unfiltered list.
void exportServoListCsv(const QString& folder, bool updateMode, const CsvExportRequest& request);

} // namespace kestrova
