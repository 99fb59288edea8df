/*
 * Turns a PostgreSQL URL into its parts and back into a text fit for messages. Parsing cuts the
 * text at its raw delimiters first and percent-decodes the pieces afterwards, so an escaped
 * delimiter stays inside its piece. The query parameters are read last and overwrite what the body
 * of the URL gave, and a malformed piece ends the parse through refuse(), which throws. The other
 * methods work on an address or host already in hand and keep no state between calls.
 */
#include "data/ServerAddress.h"

#include "common/Errors.h"

#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>

namespace kestrova {
namespace {

const QStringList kSchemes = {QStringLiteral("postgresql://"), QStringLiteral("postgres://")};
// Parameters passed on to the connection as they are. "options" is not among them: it could turn
// the read-only session of consultation off. "hostaddr" reaches the named server at a given
// address (no name lookup), the name still serving for its certificate.
const QStringList kPassedOn = {QStringLiteral("sslmode"), QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"), QStringLiteral("hostaddr")};

[[noreturn]] void refuse(const QString& why)
{
    throw AppError(QStringLiteral("Adresse de base de données incorrecte : %1. Forme attendue : "
                                  "postgresql://utilisateur@serveur:port/base")
                       .arg(why));
}

QString decoded(const QString& part)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
}

int portNumber(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        refuse(QStringLiteral("le port n'est pas un nombre de 1 à 65535"));
    return port;
}

void readHostAndPort(const QString& hostPort, ServerAddress& address)
{
    // libpq accepts lists of hosts separated by commas; an address here holds one host and one
    // port, so a list is refused before anything is cut.
    if (hostPort.contains(u','))
        refuse(QStringLiteral("un seul serveur peut être donné"));
    QString host = hostPort;
    QString port;
    // An IPv6 address needs brackets because its own colons would read as the port's. "[::1]:5433"
    // has close = 4, so the host is "::1" and the port text ":5433", whose colon is dropped below.
    if (host.startsWith(u'[')) {
        const int close = int(host.indexOf(u']'));
        if (close < 0)
            refuse(QStringLiteral("crochet fermant absent après l'adresse IPv6"));
        port = host.mid(close + 1);
        host = host.mid(1, close - 1);
        if (!port.isEmpty() && !port.startsWith(u':'))
            refuse(QStringLiteral("texte inattendu après l'adresse IPv6"));
        port = port.mid(1);
    } else if (const int colon = int(host.lastIndexOf(u':')); colon >= 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    address.host = decoded(host);
    // An empty port text, from "srv" or "srv:", leaves the port at -1.
    if (!port.isEmpty())
        address.port = portNumber(port);
}

void readQuery(const QString& query, ServerAddress& address)
{
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const int equals = int(pair.indexOf(u'='));
        if (equals <= 0)
            refuse(QStringLiteral("un paramètre n'a pas de valeur"));
        const QString key = decoded(pair.left(equals));
        const QString value = decoded(pair.mid(equals + 1));
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("port"))
            address.port = portNumber(value);
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("password"))
            address.password = value;
        else if (key == QLatin1String("dbname"))
            address.databaseName = value;
        else if (kPassedOn.contains(key)) {
            // The value is appended unescaped after "key=", so it must be plain: a space, a ";" or
            // an empty value is refused.
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
            if (!plain.match(value).hasMatch())
                refuse(QStringLiteral("valeur refusée pour le paramètre « %1 »").arg(key));
            address.parameters.append(key + u'=' + value);
        } else
            refuse(QStringLiteral("paramètre inconnu « %1 »").arg(key));
    }
}

} // namespace

bool ServerAddress::isServerUrl(const QString& text)
{
    for (const QString& scheme : kSchemes) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ServerAddress ServerAddress::parse(const QString& url)
{
    QString rest;
    for (const QString& scheme : kSchemes) {
        if (url.startsWith(scheme, Qt::CaseInsensitive))
            rest = url.mid(scheme.size());
    }
    if (!isServerUrl(url))
        refuse(QStringLiteral("elle doit commencer par « postgresql:// »"));
    ServerAddress address;
    QString query;
    if (const int mark = int(rest.indexOf(u'?')); mark >= 0) {
        query = rest.mid(mark + 1);
        rest = rest.left(mark);
    }
    QString authority = rest;
    if (const int slash = int(rest.indexOf(u'/')); slash >= 0) {
        authority = rest.left(slash);
        address.databaseName = decoded(rest.mid(slash + 1));
    }
    // The last "@" ends the user part and the first ":" inside it ends the user name, so
    // "u:a:b@c@srv" gives user "u", password "a:b@c" and host "srv".
    if (const int at = int(authority.lastIndexOf(u'@')); at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const int colon = int(userInfo.indexOf(u':'));
        address.user = decoded(colon >= 0 ? userInfo.left(colon) : userInfo);
        if (colon >= 0)
            address.password = decoded(userInfo.mid(colon + 1));
    }
    readHostAndPort(authority, address);
    readQuery(query, address);
    // Checked only now because "?dbname=" may supply the name.
    if (address.databaseName.isEmpty())
        refuse(QStringLiteral("le nom de la base manque"));
    return address;
}

QString ServerAddress::displayText() const
{
    // Every part escaped but for the characters its place allows: a host given through "?host="
    // ("serveur/autre#", "x@y") must not read as another server, user or database.
    auto encoded = [](const QString& text, const QByteArray& kept = {}) {
        return QString::fromUtf8(QUrl::toPercentEncoding(text, kept));
    };
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += encoded(user) + u'@';
    const bool socket = host.startsWith(u'/');
    if (!socket)
        text += host.contains(u':') ? u'[' + encoded(host, ":") + u']' : encoded(host);
    if (!socket && port > 0)
        text += u':' + QString::number(port);
    text += u'/' + encoded(databaseName);
    QStringList query;
    if (socket) {
        query.append(QStringLiteral("host=") + encoded(host, "/"));
        if (port > 0)
            query.append(QStringLiteral("port=") + QString::number(port));
    }
    query += parameters;
    if (!query.isEmpty())
        text += u'?' + query.join(u'&');
    return text;
}

bool ServerAddress::isLocalHost(const QString& host)
{
    // A leading "@" is libpq's mark for a socket in the abstract namespace, also local to the
    // machine.
    if (host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@'))
        return true;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

QString ServerAddress::masked(const QString& text) const
{
    // Replacing an empty text would insert the stars between the characters.
    if (password.isEmpty())
        return text;
    QString result = text;
    result.replace(password, QStringLiteral("****"));
    return result;
}

} // namespace kestrova
