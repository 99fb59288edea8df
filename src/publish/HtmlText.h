// Texts placed in the site's pages: HTML escaping of database texts, and JSON data blocks that a
// page reads from a <script type="application/json"> element.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace kestrova {

// The text as HTML shows it literally: & < > " ' replaced by their references, so that a name
// holding markup reads as that markup's text, in an element or in an attribute value.
QString htmlEscaped(const QString& text);

// Compact JSON for a data block inside <script>: every "<" written as \u003c, so that no text
// of the data can close the element.
QByteArray scriptJson(const QJsonObject& data);

} // namespace kestrova
