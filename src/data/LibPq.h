// libpq, the client library of PostgreSQL, loaded when a server is first reached: linked into
// the program it would be loaded, with its twenty libraries (Kerberos, LDAP, TLS...), at every
// start, when most sessions open a file.
#pragma once

#include <QString>

#include <libpq-fe.h>

namespace kestrova {

// The functions of libpq this program calls, named without their PQ prefix.
struct LibPq {
    decltype(&PQclear) clear = nullptr;
    decltype(&PQconnectdbParams) connectdbParams = nullptr;
    decltype(&PQenterPipelineMode) enterPipelineMode = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQexec) exec = nullptr;
    decltype(&PQexecParams) execParams = nullptr;
    decltype(&PQexitPipelineMode) exitPipelineMode = nullptr;
    decltype(&PQfinish) finish = nullptr;
    decltype(&PQflush) flush = nullptr;
    decltype(&PQfname) fname = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQgetCopyData) getCopyData = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQhost) host = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQparameterStatus) parameterStatus = nullptr;
    decltype(&PQpipelineSync) pipelineSync = nullptr;
    decltype(&PQputCopyData) putCopyData = nullptr;
    decltype(&PQputCopyEnd) putCopyEnd = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQsendQuery) sendQuery = nullptr;
    decltype(&PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&PQsetSingleRowMode) setSingleRowMode = nullptr;
    decltype(&PQsslInUse) sslInUse = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
};

// The functions of the library named name (file name or path) at the major version, or null
// with the French reason in error when it cannot be loaded or lacks one of them.
const LibPq* loadLibPq(const QString& name, int version, QString& error);

// The system's libpq.so.5, loaded on the first call: null with the reason in error when it cannot
// be. A connection is opened through this one.
const LibPq* loadLibPq(QString& error);

// The loaded libpq, for the calls on a connection that exists; throws DatabaseError when the
// library cannot be loaded.
const LibPq& libpq();

} // namespace kestrova
