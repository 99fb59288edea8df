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
    // ("Fichier CSV (*.csv)"); startPath is the file offered first, in the folder shown first.
    virtual QString saveFileName(
        QWidget* parent, const QString& caption, const QString& startPath, const QString& filter)
        = 0;
};

// Asks for a file to write through the chooser in force: the suggested name offered in the folder
// where this dialog (named dialog, each its own) was last used, or the working folder; that
// folder is kept for the next time.
QString chooseFileToWrite(QWidget* parent, const QString& dialog, const QString& caption, const QString& suggestedName,
    const QString& filter);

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
        QWidget* parent, const QString& caption, const QString& startPath, const QString& filter) override;

    QString path; // empty: the user cancels
    QStringList captions;
    QStringList suggestedNames; // the file names offered
    QStringList startFolders; // the folders they were offered in

private:
    FileChooser* m_previous;
};

} // namespace kestrova
