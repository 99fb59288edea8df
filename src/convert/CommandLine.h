// kestrova-convert SOURCE DEST: its arguments, the choice of the source by the file's first
// bytes, and the texts it shows (progress bar, summary, schema check).
#pragma once

#include "convert/Conversion.h"

#include <QStringList>

#include <memory>

namespace kestrova::convert {

inline const QString kUsage
    = QStringLiteral("Usage : kestrova-convert [--remplacer] SOURCE DEST\n"
                     "        kestrova-convert --help | --version\n"
                     "  SOURCE  une base Access (.mdb de Access 97 à 2003, .accdb), une base SQLite de kestrova\n"
                     "          ou une base sur un serveur PostgreSQL (postgresql://utilisateur@hôte/base)\n"
                     "  DEST    le nouveau fichier SQLite, ou une base vide sur un serveur PostgreSQL ;\n"
                     "          un fichier existant ou une base qui a des tables n'est remplacé qu'avec --remplacer\n");

struct CommandLineOptions {
    QString source;
    QString destination;
    bool replace = false;
    bool help = false;
    bool version = false;
    // One line "table<TAB>done<TAB>total" per progress step on the standard output, for the
    // program, which converts through this command.
    bool followLines = false;
    QString error; // set when the arguments are not usable
};

// arguments without the program's name.
CommandLineOptions parseArguments(const QStringList& arguments);

// The source for the file's format; throws ConversionError for a missing file or a file that is
// neither Access nor SQLite, and when the destination is the source itself.
std::unique_ptr<Source> openSource(const QString& source, const QString& destination);

// A text with the password of a server SOURCE or DEST removed, for every message of the command.
QString withoutPasswords(const QString& text, const CommandLineOptions& options);

// "Orders               [#########-----------]    415 / 830" for a terminal of `width` columns.
QString progressBar(const QString& table, qint64 done, qint64 total, int width = 80);
// "9 tables, 4 122 lignes copiées en 0,4 s (Access 97 (Jet 3) vers SQLite)."
QString summaryText(const ConversionReport& report);
// The schema check's result: a confirmation, or a warning naming the first missing table.
QString schemaText(const ConversionReport& report);

} // namespace kestrova::convert
