/*
 * Turns the guide's Markdown into an RTF file through a chain of three functions: userGuideSource
 * reads the embedded text, markdownToRtf converts it line by line, and writeUserGuide saves the
 * result. The conversion sorts each line by pattern and hands it to an RtfBuilder, which gathers
 * plain lines until a blank line, a heading, a list item or the end of the document closes the
 * paragraph. Text from the guide goes through rtfText, so its braces and backslashes cannot be
 * taken for RTF syntax.
 */
#include "demo/UserGuide.h"

#include "common/Errors.h"
#include "common/SideText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

// Resources of a static library must be registered by hand, and from the global namespace.
static void registerUserGuideResource()
{
    Q_INIT_RESOURCE(userguide);
}

namespace kestrova {
namespace {

// One character as RTF text: ASCII as is, Windows-1252 letters as \'xx, anything else as \uN?.
void appendRtfChar(QByteArray& out, QChar c)
{
    const char16_t code = c.unicode();
    if (code == u'\\' || code == u'{' || code == u'}') {
        out += '\\';
        out += char(code);
    } else if (code == u'\t') {
        // The trailing space ends the control word and is not shown. Control characters other than
        // the tab match no branch and are dropped.
        out += "\\tab ";
    } else if (code >= 0x20 && code < 0x80) {
        out += char(code);
    } else if (const QByteArray byte = encodeWindows1252(QString(c)); code >= 0x80 && byte != "?") {
        // For example é, byte E9 in Windows-1252, becomes \'e9.
        out += "\\'" + QByteArray::number(static_cast<unsigned char>(byte[0]), 16).rightJustified(2, '0');
    } else if (code >= 0x80) {
        out += "\\u" + QByteArray::number(static_cast<qint16>(code)) + '?';
    }
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        appendRtfChar(out, c);
    return out;
}

QByteArray paragraph(const char* format, const QByteArray& content)
{
    // The braces keep the formatting inside this paragraph; the space ends the last control word.
    return QByteArray("{\\pard") + format + ' ' + content + "\\par}\n";
}

class RtfBuilder {
public:
    void heading(int level, const QString& text)
    {
        flush();
        static const char* formats[]
            = {"\\qc\\sb240\\sa360\\b\\fs40", "\\sb360\\sa120\\keepn\\b\\fs32", "\\sb240\\sa80\\keepn\\b\\fs26"};
        m_body += paragraph(formats[qBound(1, level, 3) - 1], rtfText(text));
    }
    void listItem(const QByteArray& marker, const QString& text)
    {
        flush();
        // The negative first-line indent hangs the marker at 284 twips, with the text aligned at
        // 568.
        m_body += paragraph("\\fi-284\\li568\\sa60\\fs22", marker + "\\tab " + rtfText(text));
    }
    void textLine(const QString& text) { m_pending << text.trimmed(); }
    void flush()
    {
        if (!m_pending.isEmpty())
            m_body += paragraph("\\sa120\\fs22", rtfText(m_pending.join(u' ')));
        m_pending.clear();
    }
    QByteArray document()
    {
        flush();
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
               "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
               "\\paperw11906\\paperh16838\\margl1418\\margr1418\\margt1418\\margb1418\\f0\n"
            + m_body + "}\n";
    }

private:
    QByteArray m_body;
    QStringList m_pending;
};

} // namespace

QString userGuideSource()
{
    registerUserGuideResource();
    QFile source(QStringLiteral(":/docs/guide.md"));
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Guide de l'utilisateur introuvable dans le programme"));
    return QString::fromUtf8(source.readAll());
}

QByteArray markdownToRtf(const QString& markdown)
{
    // Four or more '#' do not match, so such a line falls through to plain text.
    static const QRegularExpression headingLine(QStringLiteral("^(#{1,3})\\s+(.*)$"));
    static const QRegularExpression bulletLine(QStringLiteral("^[-*]\\s+(.*)$"));
    static const QRegularExpression numberedLine(QStringLiteral("^(\\d+)\\.\\s+(.*)$"));
    RtfBuilder rtf;
    for (const QString& line : splitLines(markdown)) {
        QRegularExpressionMatch match;
        if (line.trimmed().isEmpty())
            rtf.flush();
        else if ((match = headingLine.match(line)).hasMatch())
            rtf.heading(int(match.capturedLength(1)), match.captured(2).trimmed());
        else if ((match = bulletLine.match(line)).hasMatch())
            rtf.listItem("\\bullet", match.captured(1).trimmed());
        else if ((match = numberedLine.match(line)).hasMatch())
            rtf.listItem(match.captured(1).toLatin1() + '.', match.captured(2).trimmed());
        else
            rtf.textLine(line);
    }
    return rtf.document();
}

void writeUserGuide(const QString& path)
{
    const QByteArray document = markdownToRtf(userGuideSource());
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
        throw FileError(QStringLiteral("Impossible d'écrire le fichier %1").arg(path));
}

} // namespace kestrova
