// The mode of a run: update mode when the first command-line argument is exactly "M".
#pragma once

#include "common/Errors.h"

#include <QStringList>

namespace kestrova {

// arguments as QCoreApplication::arguments() gives them (program name first).
inline bool isUpdateMode(const QStringList& arguments)
{
    return arguments.size() > 1 && arguments[1] == QLatin1String("M");
}

// The server database to open instead of the working folder's file: the URL after "--base", else
// the environment variable KESTROVA_BASE; empty for the file.
// Throws AppError when "--base" ends the command line.
inline QString serverBase(const QStringList& arguments)
{
    const qsizetype option = arguments.indexOf(QLatin1String("--base"));
    if (option > 0 && option + 1 >= arguments.size())
        throw AppError(QStringLiteral(
            "L'option --base attend l'adresse de la base : --base postgresql://utilisateur@serveur/base"));
    if (option > 0)
        return arguments[option + 1];
    return qEnvironmentVariable("KESTROVA_BASE");
}

inline const QString kConsultationCaption
    = QStringLiteral("Caractéristiques et performances des servos  - v3 -  mode CONSULTATION");
inline const QString kUpdateCaption
    = QStringLiteral("Caractéristiques et performances des servos - v3 -  mode MISE A JOUR");
inline const QString kDesignCaption = QStringLiteral("Caractéristiques et performances des servos - v31");

} // namespace kestrova
