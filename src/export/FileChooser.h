// The one seam through which the program asks the user for a file to write: the platform's save
// dialog in the program, a preset answer in tests (which choose the file and never block).
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kestrova {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The path to write, or an empty text when the user gives up. filter as QFileDialog takes it
    // ("Fichier CSV (*.csv)"); suggestedName is the file name offered first.
    virtual QString saveFileName(
        QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter)
        = 0;
};

// The chooser in force: the one installed, else the save dialog.
FileChooser& fileChooser();
// Installs a chooser (not owned); nullptr goes back to the save dialog.
void setFileChooser(FileChooser* chooser);

// A file name made from a text (a servo's name): characters that a file name cannot hold become
// "_", so the offered name never points into another folder.
QString fileNameFrom(const QString& text);
// The path with the suffix (".csv") added when the chosen name lacks it.
QString withSuffix(const QString& path, const QString& suffix);

// Answers every request with the preset path and records the captions asked; installs itself
// for its lifetime.
class ChosenFile : public FileChooser {
public:
    explicit ChosenFile(QString path = QString());
    ~ChosenFile() override;

    QString saveFileName(
        QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter) override;

    QString path; // empty: the user cancels
    QStringList captions;
    QStringList suggestedNames;

private:
    FileChooser* m_previous;
};

} // namespace kestrova
