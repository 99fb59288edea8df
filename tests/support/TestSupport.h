// Helpers shared by the tests: pinned locales and throw-away working folders.
#pragma once

#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kestrova::test {

inline QLocale french()
{
    return QLocale(QLocale::French, QLocale::France);
}
inline QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Sets the default locale for the lifetime of the object.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// A temporary working folder, optionally filled with the demo data (small by default),
// made the current folder while the object lives.
class WorkingFolder {
public:
    explicit WorkingFolder(bool withDemo = true, int servos = 12);
    ~WorkingFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Copies the database of folder from into folder to (with its journal) in the middle of a save
// whose changes have partly reached the file, as a session killed at that moment leaves it.
void copyInTheMiddleOfASave(const QString& from, const QString& to);

} // namespace kestrova::test
