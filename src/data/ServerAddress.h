// The address of a database on a PostgreSQL server, read from libpq's URI form
// postgresql://[user[:password]@][host][:port]/dbname[?host=/socket/folder&port=N]; its text
// for the user never holds the password.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

struct ServerAddress {
    QString user;
    QString password; // empty: libpq's own conventions (~/.pgpass, PGPASSWORD)
    QString host; // a name, an address or a socket folder (starts with "/"); empty: libpq's default
    int port = -1; // -1: libpq's default
    QString databaseName;
    // Further connection parameters that are passed on as they are (sslmode, connect_timeout,
    // application_name, hostaddr), each as "key=value".
    QStringList parameters;

    // True for a text that starts like a server URL.
    static bool isServerUrl(const QString& text);
    // Throws AppError with a French text (never holding the password) when the URL is not of the form.
    static ServerAddress parse(const QString& url);
    // The URL without the password, for messages.
    QString displayText() const;
    // True for a host reached without leaving the machine: a socket folder, libpq's default (empty),
    // "localhost" or a loopback address.
    static bool isLocalHost(const QString& host);
    // Removes the password from a text (an error of the driver), should it appear there.
    QString masked(const QString& text) const;
};

} // namespace kestrova
