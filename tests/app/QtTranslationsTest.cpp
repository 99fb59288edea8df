// Qt's own dialogs and buttons speak French like the rest of the program, whatever the system's
// language (the tests run under the C locale).
#include "app/Application.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace kestrova;

namespace {

// Button and label texts carry an ampersand before their shortcut letter, at a place that depends
// on the translation. It is removed from a copy, so the widget keeps its shortcut.
QString withoutMnemonic(QString text)
{
    return text.remove(u'&');
}

} // namespace

// Widgets take their standard texts from the translators installed when they are built, so main
// creates the Application before this case runs.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsFileDialogAndPreviewAreFrench()
    {
        const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm");
        // Without Qt's French catalogue the case is skipped, unless KESTROVA_REQUIRE_FIXTURES is
        // exactly 1: then the absence is a failure. Both macros return from the function.
        if (!QFile::exists(catalogue)) {
            if (qEnvironmentVariable("KESTROVA_REQUIRE_FIXTURES") == QLatin1String("1"))
                QFAIL(qPrintable(catalogue + QStringLiteral(" is missing (package qt6-translations-l10n)")));
            QSKIP("qtbase_fr.qm is missing: install qt6-translations-l10n");
        }
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(withoutMnemonic(buttons.button(QDialogButtonBox::Save)->text()), QStringLiteral("Enregistrer"));
        QCOMPARE(withoutMnemonic(buttons.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annuler"));
        QCOMPARE(withoutMnemonic(buttons.button(QDialogButtonBox::Open)->text()), QStringLiteral("Ouvrir"));

        QFileDialog files(nullptr, QStringLiteral("Importer des mesures"));
        // A native dialog has no Qt child widgets, and the lookups by object name below would find
        // nothing.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        // Only the start is compared, which leaves out the colon that ends the label.
        QVERIFY(
            withoutMnemonic(files.findChild<QLabel*>("lookInLabel")->text()).startsWith(QStringLiteral("Voir dans")));
        QVERIFY(withoutMnemonic(files.findChild<QLabel*>("fileNameLabel")->text())
                    .startsWith(QStringLiteral("Nom de fichier")));
        const auto* fileButtons = files.findChild<QDialogButtonBox*>("buttonBox");
        QCOMPARE(withoutMnemonic(fileButtons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annuler"));

        QPrintPreviewDialog preview;
        QStringList tips;
        // All the texts are collected first, so a failed check can print what the toolbar really
        // holds.
        for (const QAction* action : preview.findChild<QToolBar*>()->actions())
            tips.append(action->text());
        QVERIFY2(tips.contains(QStringLiteral("Zoom avant")), qPrintable(tips.join(" | ")));
        QVERIFY2(tips.contains(QStringLiteral("Page suivante")), qPrintable(tips.join(" | ")));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QtTranslationsTest test;
    // The result is the number of failed cases, so the process exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "QtTranslationsTest.moc"
