#include "data/LibPq.h"

#include "common/Errors.h"

#include <QLibrary>

#include <memory>

namespace kestrova {

namespace {

template <typename Function> bool resolve(QLibrary& library, Function& function, const char* symbol)
{
    function = reinterpret_cast<Function>(library.resolve(symbol));
    return function != nullptr;
}

} // namespace

const LibPq* loadLibPq(const QString& name, int version, QString& error)
{
    // Never unloaded: results and connections live until the program ends.
    QLibrary library(name, version);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    auto functions = std::make_unique<LibPq>();
    LibPq& f = *functions;
    const bool loaded = library.load() && resolve(library, f.clear, "PQclear")
        && resolve(library, f.connectdbParams, "PQconnectdbParams")
        && resolve(library, f.enterPipelineMode, "PQenterPipelineMode")
        && resolve(library, f.errorMessage, "PQerrorMessage") && resolve(library, f.exec, "PQexec")
        && resolve(library, f.execParams, "PQexecParams") && resolve(library, f.exitPipelineMode, "PQexitPipelineMode")
        && resolve(library, f.finish, "PQfinish") && resolve(library, f.flush, "PQflush")
        && resolve(library, f.fname, "PQfname") && resolve(library, f.freemem, "PQfreemem")
        && resolve(library, f.ftype, "PQftype") && resolve(library, f.getCopyData, "PQgetCopyData")
        && resolve(library, f.getResult, "PQgetResult") && resolve(library, f.getisnull, "PQgetisnull")
        && resolve(library, f.getlength, "PQgetlength") && resolve(library, f.getvalue, "PQgetvalue")
        && resolve(library, f.host, "PQhost") && resolve(library, f.nfields, "PQnfields")
        && resolve(library, f.ntuples, "PQntuples") && resolve(library, f.parameterStatus, "PQparameterStatus")
        && resolve(library, f.pipelineSync, "PQpipelineSync") && resolve(library, f.putCopyData, "PQputCopyData")
        && resolve(library, f.putCopyEnd, "PQputCopyEnd")
        && resolve(library, f.resultErrorMessage, "PQresultErrorMessage")
        && resolve(library, f.resultStatus, "PQresultStatus") && resolve(library, f.sendQuery, "PQsendQuery")
        && resolve(library, f.sendQueryParams, "PQsendQueryParams")
        && resolve(library, f.setSingleRowMode, "PQsetSingleRowMode") && resolve(library, f.sslInUse, "PQsslInUse")
        && resolve(library, f.status, "PQstatus") && resolve(library, f.transactionStatus, "PQtransactionStatus");
    if (!loaded) {
        error = QStringLiteral("La bibliothèque PostgreSQL (libpq) est introuvable : %1").arg(library.errorString());
        return nullptr;
    }
    return functions.release();
}

namespace {

struct Loaded {
    const LibPq* functions = nullptr;
    QString error;
};

const Loaded& systemLibPq()
{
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
