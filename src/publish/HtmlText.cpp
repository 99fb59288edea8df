#include "publish/HtmlText.h"

#include <QJsonDocument>

namespace kestrova {

QString htmlEscaped(const QString& text)
{
    // Qt's escaping covers &, <, > and "; the apostrophe too, for attributes in single quotes.
    return text.toHtmlEscaped().replace(u'\'', QLatin1String("&#39;"));
}

QByteArray scriptJson(const QJsonObject& data)
{
    QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);
    // "<" only ever occurs inside JSON strings, where \u003c reads back as the same character.
    return json.replace('<', QByteArrayLiteral("\\u003c"));
}

} // namespace kestrova
