/*
 * Gives a test its own current folder, and photographs a database in mid-transaction so that
 * recovery from an interrupted save can be tried.
 */
#include "TestSupport.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "demo/DemoGenerator.h"

#include <QDir>
#include <QFile>

namespace kestrova::test {

WorkingFolder::WorkingFolder(bool withDemo, int servos) : m_previous(QDir::currentPath())
{
    if (withDemo) {
        DemoOptions options;
        options.servos = servos;
        writeDemoFolder(m_dir.path(), options);
    }
    QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    // The body runs before m_dir is destroyed, so the process has left the temporary folder by the
    // time it is removed.
    QDir::setCurrent(m_previous);
}

void copyInTheMiddleOfASave(const QString& from, const QString& to)
{
    const QString database = QDir(from).filePath(kDatabaseFileName);
    Database writer;
    writer.open(database, false);
    writer.exec(QStringLiteral("PRAGMA cache_size = 10")); // the save spills into the file before its end
    writer.exec(QStringLiteral("BEGIN"));
    writer.exec(
        QStringLiteral("UPDATE Donnees_Servos SET Servo = 'Perdu', Commentaires_testeur = printf('%.20000c', 'x')"));
    // Copied before the ROLLBACK: the journal holds the old pages that SQLite needs to undo the
    // changed ones.
    for (const QString& name : {kDatabaseFileName, kDatabaseFileName + QStringLiteral("-journal")}) {
        QFile::remove(QDir(to).filePath(name));
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }
    writer.exec(QStringLiteral("ROLLBACK"));
}

} // namespace kestrova::test
