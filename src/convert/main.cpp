// kestrova-convert [--remplacer] SOURCE DEST: copies an Access or SQLite database into a new
// SQLite file or an empty server database that kestrova opens as its own, or a server database
// into a new SQLite file.
#include "convert/CommandLine.h"
#include "convert/PostgresDestination.h"
#include "convert/ServerSnapshot.h"
#include "convert/SqliteDestination.h"
#include "data/ServerAddress.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::convert;

namespace {

// The temporary file of the running conversion, removed when the command is stopped by a signal.
char temporaryFile[4096] = {};

// Runs as a signal handler, so it calls only unlink and _exit, which POSIX allows there; _exit
// also skips destructors and stream flushing. The exit status follows the shell's custom: SIGINT
// (2) gives 130, SIGTERM (15) gives 143.
extern "C" void stopped(int signal)
{
    if (temporaryFile[0])
        ::unlink(temporaryFile);
    ::_exit(128 + signal);
}

// Flushed at each call, because a progress bar ends without a line feed and would otherwise stay
// in the buffer.
void write(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// An unset or unreadable COLUMNS reads as 0, and that, like any width up to 40, gives 80.
int terminalWidth()
{
    const int columns = qEnvironmentVariableIntValue("COLUMNS");
    return columns > 40 ? columns : 80;
}

} // namespace

// Exit status: 0 when the copy is made, even with a schema problem to report, 1 when it fails, 2
// when the arguments are wrong.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const CommandLineOptions options = parseArguments(app.arguments().mid(1));
    if (options.help) {
        write(stdout, kUsage);
        return 0;
    }
    if (options.version) {
        write(stdout, QStringLiteral("kestrova-convert %1\n").arg(QLatin1String(KESTROVA_VERSION)));
        return 0;
    }
    if (!options.error.isEmpty()) {
        write(stderr, QStringLiteral("kestrova-convert : %1\n%2").arg(options.error, kUsage));
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, stopped);
        sigaddset(&stopSignals, signal);
    }

    // With followLines the progress goes out as tab-separated lines, even on a terminal. When
    // neither applies, standard output stays silent and only errors and schema problems are
    // written.
    const bool terminal = ::isatty(STDOUT_FILENO) && !options.followLines;
    const int width = terminalWidth();
    QString current;
    const ProgressFunction progress = [&](const QString& table, qint64 done, qint64 total) {
        if (options.followLines) {
            write(stdout, QStringLiteral("%1\t%2\t%3\n").arg(table).arg(done).arg(total));
        } else if (terminal) {
            // Ends the finished table's bar, so the next table draws on a line of its own; within
            // one table the carriage return redraws the same line.
            if (!current.isEmpty() && current != table)
                write(stdout, QStringLiteral("\n"));
            current = table;
            write(stdout, u'\r' + progressBar(table, done, total, width));
        }
    };
    const bool serverSource = ServerAddress::isServerUrl(options.source);
    const bool serverDestination = ServerAddress::isServerUrl(options.destination);
    try {
        ConversionReport report;
        if (serverSource && serverDestination)
            throw ConversionError(QStringLiteral(
                "La SOURCE et la DEST sont deux bases sur un serveur : l'une des deux doit être un fichier."));
        if (serverDestination) {
            // The server rolls the transaction back when the command is stopped.
            std::unique_ptr<Source> source = openSource(options.source, QString());
            PostgresDestination destination(ServerAddress::parse(options.destination), options.replace);
            report = convertDatabase(*source, destination, progress);
            report.destinationFormat = QStringLiteral("PostgreSQL");
        } else {
            std::unique_ptr<Source> source;
            // Stays null for a server source: snapshotServer reads from the address itself, and
            // the pointer is dereferenced only in the other case.
            if (!serverSource)
                source = openSource(options.source, options.destination);
            const ServerAddress address = serverSource ? ServerAddress::parse(options.source) : ServerAddress();
            // A stop signal waits until the temporary file is known, so that it never stays behind.
            sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
            SqliteDestination destination(options.destination, options.replace);
            const QByteArray temporary = QFile::encodeName(destination.temporaryPath());
            // Copies at most 4095 bytes into an array that starts zeroed, so the last byte remains
            // the terminator.
            std::strncpy(temporaryFile, temporary.constData(), sizeof temporaryFile - 1);
            // A signal that arrived while blocked is delivered here, when the handler already has
            // the name to remove.
            sigprocmask(SIG_UNBLOCK, &stopSignals, nullptr);
            report
                = serverSource ? snapshotServer(address, destination) : convertDatabase(*source, destination, progress);
        }
        // The destination is gone by now, so a late signal must no longer remove a file by that
        // name.
        temporaryFile[0] = 0;
        if (terminal) {
            if (!current.isEmpty())
                write(stdout, QStringLiteral("\n"));
            write(stdout, withoutPasswords(summaryText(report), options) + u'\n');
            if (report.schemaProblem.isEmpty())
                write(stdout, schemaText(report) + u'\n');
        }
        // Goes to standard error whether or not there is a terminal, so the problem is still seen
        // when the output is redirected.
        if (!report.schemaProblem.isEmpty())
            write(stderr, withoutPasswords(schemaText(report), options) + u'\n');
        return 0;
    } catch (const std::exception& error) {
        // Leaving the try block has already destroyed the destination, so the handler has nothing
        // left to remove.
        temporaryFile[0] = 0;
        if (terminal && !current.isEmpty())
            write(stdout, QStringLiteral("\n"));
        write(stderr, QStringLiteral("kestrova-convert : %1\n").arg(withoutPasswords(errorText(error), options)));
        return 1;
    }
}
