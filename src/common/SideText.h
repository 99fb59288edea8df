// Decoding of the 8-bit side files (Filtres.txt, Kestrova.txt, Contributeurs.txt): Windows-1252,
// with valid UTF-8 (with or without a byte-order mark) accepted too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kestrova {

QString decodeSideText(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

// Reads and decodes a whole side file; nothing when it cannot be opened or read.
std::optional<QString> readSideFile(const QString& path);

// Splits a text into lines at CR LF, LF or CR; a final line end adds no line.
QStringList splitLines(const QString& text);

} // namespace kestrova
