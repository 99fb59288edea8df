/*
 * Reads the converter's arguments, opens the source that fits the file's content and builds the
 * texts shown to the user. parseArguments reports bad arguments through the error field, while
 * openSource throws ConversionError. The options it fills are also what withoutPasswords needs to
 * mask a message. The text functions only format what they are given and print nothing themselves.
 */
#include "convert/CommandLine.h"

#include "convert/AccessSource.h"
#include "convert/DatabaseFile.h"
#include "convert/SqliteSource.h"
#include "data/ServerAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kestrova::convert {

// Options may stand before, between or after the two files. A lone "-" counts as a file name, and
// when several options are unknown the last one is reported.
CommandLineOptions parseArguments(const QStringList& arguments)
{
    CommandLineOptions options;
    QStringList files;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--remplacer"))
            options.replace = true;
        else if (argument == QLatin1String("--suivi"))
            options.followLines = true;
        else if (argument == QLatin1String("--aide") || argument == QLatin1String("--help")
            || argument == QLatin1String("-h"))
            options.help = true;
        else if (argument == QLatin1String("--version"))
            options.version = true;
        else if (argument.startsWith(u'-') && argument.size() > 1)
            options.error = QStringLiteral("Option inconnue : %1").arg(argument);
        else
            files.append(argument);
    }
    // An unknown option keeps its own message, and help or version need no files.
    if (options.error.isEmpty() && !options.help && !options.version && files.size() != 2)
        options.error = QStringLiteral("Il faut une SOURCE et une DEST.");
    // Filled even when error is set by an unknown option, so withoutPasswords can still mask
    // addresses in that message.
    if (files.size() == 2) {
        options.source = files[0];
        options.destination = files[1];
    }
    return options;
}

// The format is settled by examineFile before any source object is made, so each unusable case
// gets its own message.
std::unique_ptr<Source> openSource(const QString& source, const QString& destination)
{
    const QString shown = QDir::toNativeSeparators(source);
    const FileFacts facts = examineFile(source);
    switch (facts.format) {
    case FileFormat::Missing:
        throw ConversionError(QStringLiteral("Fichier introuvable : « %1 ».").arg(shown));
    case FileFormat::NotAFile:
        throw ConversionError(QStringLiteral("« %1 » n'est pas un fichier.").arg(shown));
    case FileFormat::Unreadable:
        throw ConversionError(QStringLiteral("Impossible de lire « %1 ».").arg(shown));
    case FileFormat::Other:
        throw ConversionError(QStringLiteral("« %1 » n'est ni une base Access ni une base SQLite.").arg(shown));
    case FileFormat::Access:
    case FileFormat::Sqlite:
        break;
    }
    const QFileInfo target(destination);
    // Canonical paths resolve links and relative parts, so two spellings of one file are
    // recognised. A destination that does not exist yet has no canonical path and cannot be the
    // source, hence the exists test.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        throw ConversionError(QStringLiteral("La destination « %1 » est le fichier source lui-même.")
                                  .arg(QDir::toNativeSeparators(destination)));
    if (facts.format == FileFormat::Access)
        return std::make_unique<AccessSource>(source);
    return std::make_unique<SqliteSource>(source);
}

// Each address masks the result of the one before it, so a text that mentions both servers is
// treated for both.
QString withoutPasswords(const QString& text, const CommandLineOptions& options)
{
    QString masked = text;
    for (const QString& argument : {options.source, options.destination}) {
        if (!ServerAddress::isServerUrl(argument))
            continue;
        try {
            masked = ServerAddress::parse(argument).masked(masked);
        } catch (const AppError&) {
            // Not readable as an address: its text was never put in a message.
        }
    }
    return masked;
}

QString progressBar(const QString& table, qint64 done, qint64 total, int width)
{
    // Fixed widths, so that the bars of every table line up.
    const int nameWidth = 24;
    const int countsWidth = 22;
    const QString counts = QStringLiteral(" %1 / %2").arg(done, 9).arg(total).leftJustified(countsWidth);
    // The 4 covers the brackets, the space before them and one column left free. At width 80 the
    // bar gets 30 cells and the line takes 79 columns; a narrow terminal still gets 10 cells, even
    // if the line then overflows.
    const int barWidth = std::max(10, width - nameWidth - countsWidth - 4);
    // 415 of 830 fills 30 * 415 / 830 = 15 cells. An empty table shows a full bar, which also
    // avoids dividing by zero, and a count above the total is held at the bar's width.
    const int filled = total > 0 ? int(std::min<qint64>(barWidth, done * barWidth / total)) : barWidth;
    // A name that is too long keeps 23 characters plus the ellipsis, exactly the column's 24.
    QString name = table.size() > nameWidth ? table.left(nameWidth - 1) + QChar(0x2026) : table;
    return name.leftJustified(nameWidth) + QStringLiteral(" [") + QString(filled, u'#')
        + QString(barWidth - filled, u'-') + u']' + counts;
}

// Numbers follow French rules whatever the system's locale: 400 ms becomes "0,4". Zero takes the
// singular, as French requires, so the tests are "> 1" and not "!= 1".
QString summaryText(const ConversionReport& report)
{
    const QLocale french(QLocale::French, QLocale::France);
    return QStringLiteral("%1 %2, %3 %4 copiées en %5 s (%6 vers %7).")
        .arg(report.tables)
        .arg(report.tables > 1 ? QStringLiteral("tables") : QStringLiteral("table"))
        .arg(french.toString(report.rows))
        .arg(report.rows > 1 ? QStringLiteral("lignes") : QStringLiteral("ligne"))
        .arg(french.toString(double(report.milliseconds) / 1000.0, 'f', 1))
        .arg(report.sourceFormat, report.destinationFormat);
}

// An empty schemaProblem means the check passed. Otherwise it is placed between two sentences, so
// it must be a complete sentence with its own full stop.
QString schemaText(const ConversionReport& report)
{
    if (report.schemaProblem.isEmpty())
        return QStringLiteral("Vérification du schéma de kestrova : toutes les tables et colonnes sont présentes.");
    return QStringLiteral("Attention : %1 La copie est faite, mais kestrova ne pourra pas l'ouvrir comme sa base.")
        .arg(report.schemaProblem);
}

} // namespace kestrova::convert
