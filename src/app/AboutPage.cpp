/*
 * Builds the credits page from captioned groups placed at fixed positions, and fills its variable
 * parts afterwards. The constructor creates the fixed texts, two empty read-only memos, the
 * documentation link and the version labels. Reading the side files is kept apart from showing
 * them: readSideTexts needs no page and returns optional texts, which showSideTexts then puts in
 * the memos. The system version and the database line also stay blank until their own methods are
 * called.
 */
#include "app/AboutPage.h"

#include "app/Launches.h"
#include "app/LinkLabel.h"
#include "app/VersionText.h"
#include "common/Messages.h"
#include "common/SideText.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kestrova {
namespace {

constexpr int kGroupLeft = 5;
constexpr int kGroupWidth = 996;

// A group with a bold caption whose content keeps the page's normal font.
QGroupBox* group(const QString& caption, int top, int height, QWidget* page)
{
    // The bold font set on the box is inherited by the widgets inside it, which is why content has
    // to be added through addToGroup.
    auto* box = new QGroupBox(caption, page);
    box->setGeometry(kGroupLeft, top, kGroupWidth, height);
    QFont bold = page->font();
    bold.setBold(true);
    box->setFont(bold);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(1);
    return box;
}

void addToGroup(QGroupBox* box, QWidget* content)
{
    // Sets the weight explicitly on the widget, so the box's bold caption font no longer reaches
    // it. The other font properties stay as they are.
    QFont normal = content->font();
    normal.setBold(false);
    content->setFont(normal);
    box->layout()->addWidget(content);
}

void addLines(QGroupBox* box, const QStringList& lines)
{
    for (const QString& line : lines)
        addToGroup(box, new QLabel(line, box));
}

QPlainTextEdit* memo(const QString& name, QGroupBox* box)
{
    auto* text = new QPlainTextEdit(box);
    text->setObjectName(name);
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addToGroup(box, text);
    return text;
}

std::optional<QString> readSideText(const QString& folder, const QString& fileName)
{
    // The read is bounded by kSideTextLimit. A missing result is reported to the user here, so
    // callers only have to handle the empty optional.
    const std::optional<QString> text = readSideFile(QDir(folder).filePath(fileName), kSideTextLimit);
    if (!text) {
        messages().information(QStringLiteral("Fichier %1 absent").arg(fileName));
        return std::nullopt;
    }
    // Splitting and joining again leaves '\n' as the one line separator, whatever splitLines
    // accepted as a line end.
    return splitLines(*text).join(u'\n');
}

void showSideText(QPlainTextEdit* box, const std::optional<QString>& text)
{
    // Clearing matters when the page is filled again: a text shown earlier must not remain once
    // its file can no longer be read.
    if (text)
        box->setPlainText(*text);
    else
        box->clear();
}

} // namespace

QString creditLine()
{
    return QStringLiteral("Mesures et logiciel : l'équipe kestrova");
}

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    // Tops and heights are absolute and depend on each other: this group ends at 10 + 81 = 91 and
    // the next starts at 95. Making one taller means moving all those below it, down to the labels
    // at 688 and 706.
    addLines(group(QStringLiteral("... du programme \"kestrova\""), 10, 81, this),
        {QStringLiteral(
             "Le banc de test électronique, vendu en kit, a été conçu et réalisé par le concepteur du banc de mesure."),
            QStringLiteral("Le protocole de test a été défini, et les servos mesurés, par le responsable des essais."),
            QStringLiteral("Ce programme a été écrit, et il est maintenu, par le développeur de kestrova.")});

    Memo2 = memo(QStringLiteral("Memo2"), group(QStringLiteral("... des contributeurs"), 95, 122, this));

    addLines(group(QStringLiteral("... des résultats des mesures"), 220, 106, this),
        {QStringLiteral("Le programme et la base de données sont distribués gratuitement."),
            QStringLiteral("Vous pouvez utiliser librement les données pour un usage privé."),
            QStringLiteral("Si vous les transmettez, citez toujours la source des mesures."),
            QStringLiteral("Toute utilisation commerciale du programme, de la base de données ou des données qui en "
                           "sont tirées est interdite.")});

    Memo1 = memo(QStringLiteral("Memo1"), group(QStringLiteral("... de la vie de ce projet"), 328, 305, this));

    QGroupBox* documentation
        = group(QStringLiteral("... de la documentation sur les mesures et ce programme"), 639, 46, this);
    Label16 = new LinkLabel(QStringLiteral("Documentation au format Word"), documentation);
    Label16->setObjectName(QStringLiteral("Label16"));
    addToGroup(documentation, Label16);
    // The current directory is looked up at the click, not when the page is built.
    connect(Label16, &LinkLabel::clicked, this, [] { openDocumentation(QDir::currentPath()); });

    Label74 = new QLabel(QStringLiteral("Kestrova v3.0"), this);
    Label74->setObjectName(QStringLiteral("Label74"));
    Label74->setGeometry(kGroupLeft, 688, 300, 18);
    Wind = new QLabel(this);
    Wind->setObjectName(QStringLiteral("Wind"));
    Wind->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts at 5 + 996 - 600 = 401, so the right-aligned text ends level with the groups' right
    // edge.
    Wind->setGeometry(kGroupLeft + kGroupWidth - 600, 688, 600, 18);
    LabelBase = new QLabel(this);
    LabelBase->setObjectName(QStringLiteral("LabelBase"));
    LabelBase->setGeometry(kGroupLeft, 706, kGroupWidth, 18);
    // Stays hidden until showDatabaseLine receives a line that is not empty.
    LabelBase->hide();
}

SideTexts readSideTexts(const QString& folder)
{
    SideTexts texts;
    texts.project = readSideText(folder, QStringLiteral("Kestrova.txt"));
    texts.contributors = readSideText(folder, QStringLiteral("Contributeurs.txt"));
    return texts;
}

void AboutPage::showSideTexts(const SideTexts& texts)
{
    showSideText(Memo1, texts.project);
    showSideText(Memo2, texts.contributors);
}

void AboutPage::writeSystemVersion()
{
    Wind->setText(systemVersionText(runningSystemVersion()));
}

void AboutPage::showDatabaseLine(const QString& line)
{
    LabelBase->setText(line);
    LabelBase->setVisible(!line.isEmpty());
}

} // namespace kestrova
