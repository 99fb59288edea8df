// The reference the list benchmarks measure beside them: SQLite runs a query over the servo table
// of a demo folder through its C API and hands back every key it gives, as a plain C program would.
#pragma once

#include "BenchFolders.h"
#include "data/Schema.h"

#include <QDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace kestrova::bench {

// Opens the file read-only, runs the query and reads every cell by its type, as a plain C
// program would; returns the rows read.
inline int readEveryCell(const QByteArray& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    int rows = 0;
    std::size_t sink = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                sink += std::size_t(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                sink += std::size_t(sqlite3_column_double(statement, c));
                break;
            case SQLITE_TEXT:
                sink += std::size_t(sqlite3_column_bytes(statement, c)) + *sqlite3_column_text(statement, c);
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sink);
    return rows;
}

// Runs the query over the database file at path, reading the key of every row it gives.
inline void runSqliteFile(benchmark::State& state, const QByteArray& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    int kept = 0;
    for (auto _ : state) {
        kept = 0;
        sqlite3_reset(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            kept += sqlite3_column_int64(statement, 0) > 0;
        benchmark::DoNotOptimize(kept);
    }
    state.counters["rows"] = kept;
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

inline void runSqlite(benchmark::State& state, int servos, const QByteArray& sql)
{
    runSqliteFile(state, QDir(demoFolder(servos)).filePath(kDatabaseFileName).toUtf8(), sql);
}

// The four filter texts of the program's filter row, each with the same condition for SQLite.
struct Filter {
    const char* text; // as typed in the program
    const char* sql; // the same condition for SQLite
};

inline const Filter kFilters[] = {
    {"(Prix <=60)", "Prix <= 60"},
    {"(Fabriquant='Kordal') AND (Servo LIKE 'kd*') AND (Prix <=60)",
        "Fabriquant = 'Kordal' COLLATE NOCASE AND Servo LIKE 'kd%' AND Prix <= 60"},
    {"(Poids >= 20) AND (Couple2 > 3000) AND (HV = 'oui') AND (Pignons = 'Métal') AND (Rlts >= 1)",
        "Poids >= 20 AND Couple2 > 3000 AND HV = 1 AND Pignons = 'Métal' COLLATE NOCASE AND Rlts >= 1"},
    {"(Servo LIKE '*HV') OR (Commande = 'Numérique HS')",
        "Servo LIKE '%HV' OR Commande = 'Numérique HS' COLLATE NOCASE"},
};
inline constexpr int kFilterCount = int(std::size(kFilters));

inline QByteArray filterSql(const Filter& filter)
{
    return QByteArray("SELECT Id FROM Donnees_Servos WHERE Voir = true AND (") + filter.sql + ")";
}

// The quick search's text as SQLite finds it: in the name or the manufacturer, LIKE '%text%'.
inline QByteArray likeSql(const QByteArray& text)
{
    const QByteArray like = "'%" + text + "%'";
    return "SELECT Id FROM Donnees_Servos WHERE Voir = true AND (Servo LIKE " + like + " OR Fabriquant LIKE " + like
        + ")";
}

} // namespace kestrova::bench
