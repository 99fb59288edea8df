/*
 * Finds the libpq functions at run time and hands them out as a table of pointers. The
 * three-argument loadLibPq does the work: it opens a library and fills the whole table, or returns
 * null with a reason. systemLibPq runs it once for the system library and keeps the outcome,
 * success or failure, for the rest of the program. The one-argument loadLibPq and libpq both read
 * that outcome and differ only in reporting a failure, by a null with a text or by an exception.
 */
#include "data/LibPq.h"

#include "common/Errors.h"

#include <QLibrary>

#include <memory>
#include <type_traits>

namespace kestrova {

const LibPq* loadLibPq(const QString& name, int version, QString& error)
{
    // Never unloaded: results and connections live until the program ends.
    QLibrary library(name, version);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    auto functions = std::make_unique<LibPq>();
    QString missing;
    // Takes the pointer by reference and casts to its own declared type, so one lambda serves
    // functions of different signatures. A false result stops the && chain below, which leaves the
    // first absent symbol named in missing.
    const auto resolve = [&library, &missing](auto& function, const char* symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(symbol));
        if (!function)
            missing
                = QStringLiteral("la fonction %1 est absente de « %2 »").arg(QLatin1String(symbol), library.fileName());
        return function != nullptr;
    };
    LibPq& f = *functions;
    const bool loaded = library.load() && resolve(f.clear, "PQclear") && resolve(f.connectdbParams, "PQconnectdbParams")
        && resolve(f.enterPipelineMode, "PQenterPipelineMode") && resolve(f.errorMessage, "PQerrorMessage")
        && resolve(f.exec, "PQexec") && resolve(f.execParams, "PQexecParams")
        && resolve(f.exitPipelineMode, "PQexitPipelineMode") && resolve(f.finish, "PQfinish")
        && resolve(f.flush, "PQflush") && resolve(f.fname, "PQfname") && resolve(f.freemem, "PQfreemem")
        && resolve(f.ftype, "PQftype") && resolve(f.getCopyData, "PQgetCopyData") && resolve(f.getResult, "PQgetResult")
        && resolve(f.getisnull, "PQgetisnull") && resolve(f.getlength, "PQgetlength")
        && resolve(f.getvalue, "PQgetvalue") && resolve(f.host, "PQhost") && resolve(f.nfields, "PQnfields")
        && resolve(f.ntuples, "PQntuples") && resolve(f.parameterStatus, "PQparameterStatus")
        && resolve(f.pipelineSync, "PQpipelineSync") && resolve(f.putCopyData, "PQputCopyData")
        && resolve(f.putCopyEnd, "PQputCopyEnd") && resolve(f.resultErrorMessage, "PQresultErrorMessage")
        && resolve(f.resultStatus, "PQresultStatus") && resolve(f.sendQuery, "PQsendQuery")
        && resolve(f.sendQueryParams, "PQsendQueryParams") && resolve(f.setSingleRowMode, "PQsetSingleRowMode")
        && resolve(f.sslInUse, "PQsslInUse") && resolve(f.status, "PQstatus")
        && resolve(f.transactionStatus, "PQtransactionStatus");
    if (!loaded) {
        // An empty missing means that load itself failed, so the reason comes from QLibrary;
        // otherwise the library opened but lacks a function.
        error = QStringLiteral("La bibliothèque PostgreSQL (libpq) est introuvable : %1")
                    .arg(missing.isEmpty() ? library.errorString() : missing);
        return nullptr;
    }
    // Ownership is given up and the table is not freed here, so pointers to it stay valid. On the
    // failure path above, unique_ptr deletes the half-filled table.
    return functions.release();
}

namespace {

struct Loaded {
    const LibPq* functions = nullptr;
    QString error;
};

const Loaded& systemLibPq()
{
    // Initialised on the first call only, even with several threads calling. A failure is kept
    // too: installing the library later has no effect until the program restarts.
    static const Loaded system = [] {
        Loaded loaded;
        loaded.functions = loadLibPq(QStringLiteral("pq"), 5, loaded.error);
        return loaded;
    }();
    return system;
}

} // namespace

const LibPq* loadLibPq(QString& error)
{
    const Loaded& system = systemLibPq();
    if (!system.functions)
        error = system.error;
    return system.functions;
}

const LibPq& libpq()
{
    const Loaded& system = systemLibPq();
    if (!system.functions)
        throw DatabaseError(system.error);
    return *system.functions;
}

} // namespace kestrova
