#include "common/SideText.h"

#include "common/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace kestrova {
namespace {

// Code points of bytes 0x80 to 0x9F in Windows-1252 (0 where the byte is undefined).
constexpr char16_t kHighTable[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161,
    0x203A, 0x0153, 0, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char raw : bytes) {
        const auto byte = static_cast<unsigned char>(raw);
        if (byte >= 0x80 && byte <= 0x9F && kHighTable[byte - 0x80] != 0)
            text.append(QChar(kHighTable[byte - 0x80]));
        else
            text.append(QChar(byte));
    }
    return text;
}

bool isLineEnd(char byte)
{
    return byte == '\n' || byte == '\r';
}

// Where to cut the bytes read up to a limit, next being the first byte past it: after the last
// line end of any kind (LF, CR LF, CR alone), so that a line the limit splits is left out whole:
// "1016;0,123456" must never be read as "1016;0,12". Nothing when not even the first line fits.
qsizetype cutPoint(const QByteArray& bytes, char next)
{
    if (isLineEnd(next))
        return bytes.size();
    const auto lastEnd = std::find_if(bytes.crbegin(), bytes.crend(), isLineEnd);
    return bytes.crend() - lastEnd;
}

} // namespace

QString decodeSideText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes.append(char(code));
            continue;
        }
        char out = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHighTable[i] == code && code != 0) {
                out = char(0x80 + i);
                break;
            }
        }
        bytes.append(out);
    }
    return bytes;
}

std::optional<QString> readSideFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() > maxBytes) {
        const char next = bytes[maxBytes];
        bytes.truncate(maxBytes);
        bytes.truncate(cutPoint(bytes, next));
        constexpr qint64 kKilobyte = 1024;
        constexpr qint64 kMegabyte = 1024 * kKilobyte;
        const QString limit = maxBytes % kMegabyte == 0 ? QStringLiteral("%1 Mo").arg(maxBytes / kMegabyte)
                                                        : QStringLiteral("%1 Ko").arg(maxBytes / kKilobyte);
        messages().information(QStringLiteral("Le fichier %1 dépasse la taille lue (%2) : la suite est ignorée.")
                                   .arg(QFileInfo(path).fileName(), limit));
    }
    return decodeSideText(bytes);
}

QStringList splitLines(const QString& text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty() && normal.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

} // namespace kestrova
