/*
 * Builds a servo's page in two steps: readServoPage copies the texts of the dataset's current row
 * into a ServoPageContent, and servoPage turns that content into HTML without needing the dataset.
 * The photos are not read here: photo and gears must be filled in between the two steps, or their
 * figures are left out. kFigureRows drives both the reading and the table, which pair its rows
 * with the content by index.
 */
#include "publish/ServoPage.h"

#include "data/Dataset.h"
#include "publish/HtmlText.h"
#include "publish/SiteChart.h"
#include "publish/SiteLayout.h"
#include "sheet/SheetTexts.h"

namespace kestrova {
namespace {

// One row of the measured figures. A null second field marks a row with a single value. Captions,
// units and field names are read as UTF-8, since some hold accents, such as "Flèche".
struct FigureRow {
    const char* caption;
    const char* unit;
    const char* colour; // CSS class of the row's values
    std::array<const char*, 3> fields; // one field only: a value for all sets, shown in the middle
};

// readServoPage appends one entry per row in this order and figuresTable prints entry r with the
// caption and unit of row r. Captions and units reach the page unescaped, so they must hold no
// HTML special characters.
const FigureRow kFigureRows[] = {
    {"Couple max", "gr.cm", "rouge", {"Couple1", "Couple2", "Couple3"}},
    {"Vitesse au couple max", "sec / 60 degrés", "marron", {"Vitesse1", "Vitesse2", "Vitesse3"}},
    {"Tps de positionement (moy)", "% de la vitesse", "marron", {"Position1", "Position2", "Position3"}},
    {"Courant au couple max", "mA", "bleu", {"Conso1", "Conso2", "Conso3"}},
    {"Courant maximal", "mA", "bleu", {"ConsoMax1", "ConsoMax2", "ConsoMax3"}},
    {"Flèche au couple max", "degrés", "olive", {"Flèche", nullptr, nullptr}},
    {"Précision du  neutre (moy)", "degrés", "", {"Neutre", nullptr, nullptr}},
    {"Précision du test 1°", "% du total", "", {"Test1", nullptr, nullptr}},
    {"Précision du test 2°", "% du total", "", {"Test2", nullptr, nullptr}},
};

// alt is escaped here, but caption is inserted as it is and must already be valid HTML. Width and
// height let the browser reserve the photo's place before it loads. The values go in by one arg
// call, so a "%1" inside a servo's name is left alone.
QString photoFigure(const SitePhoto& photo, const QString& alt, const QString& caption)
{
    if (photo.file.isEmpty())
        return {};
    return QStringLiteral("<figure><img src=\"%1\" alt=\"%2\" width=\"%3\" height=\"%4\">"
                          "<figcaption>%5</figcaption></figure>")
        .arg(photo.file, htmlEscaped(alt), QString::number(photo.size.width()), QString::number(photo.size.height()),
            caption);
}

// A memo of spaces alone gives a dash. Trimming serves that test only: a memo with text is shown
// with its own spaces. heading is inserted unescaped.
QString memoSection(const QString& heading, const QString& memo)
{
    return QStringLiteral("<section class=\"memo\"><h2>%1</h2><p>%2</p></section>")
        .arg(heading, memo.trimmed().isEmpty() ? QStringLiteral("—") : htmlEscaped(memo));
}

QString figuresTable(const ServoPageContent& content)
{
    QString html = QStringLiteral(
        "<div class=\"tableau\"><table class=\"chiffres\"><caption>Caractéristiques mesurées</caption><thead><tr>"
        "<th scope=\"col\">Mesure</th><th scope=\"col\">5.0 v</th><th scope=\"col\">6.0 v</th>"
        "<th scope=\"col\">8.0 v</th><th scope=\"col\">Unité</th></tr></thead><tbody>");
    html += QStringLiteral("<tr><th scope=\"row\">Alimentation</th>");
    for (const QString& volts : content.volts)
        html += QStringLiteral("<td>%1</td>").arg(htmlEscaped(volts.trimmed()));
    html += QStringLiteral("<td>volts</td></tr>");
    // The second bound keeps r inside kFigureRows if the content holds more entries than there are
    // rows.
    for (qsizetype r = 0; r < content.figures.size() && r < qsizetype(std::size(kFigureRows)); ++r) {
        const FigureRow& row = kFigureRows[r];
        html += QStringLiteral("<tr class=\"%1\"><th scope=\"row\">%2</th>")
                    .arg(QLatin1String(row.colour), QString::fromUtf8(row.caption));
        // The single text is at index 0, where readServoPage put fields[0]; empty cells on both
        // sides place it in the middle column.
        if (row.fields[1] == nullptr) {
            html += QStringLiteral("<td></td><td>%1</td><td></td>").arg(htmlEscaped(content.figures[r][0]));
        } else {
            for (const QString& value : content.figures[r])
                html += QStringLiteral("<td>%1</td>").arg(htmlEscaped(value));
        }
        html += QStringLiteral("<td>%1</td></tr>").arg(QString::fromUtf8(row.unit));
    }
    return html + QStringLiteral("</tbody></table></div>");
}

QString legend(const CloseUpDrawing& drawing)
{
    QString items;
    for (int n = 0; n < 3; ++n) {
        // A set without a title is left out, but the others keep the colour of their own index:
        // with titles for sets 1 and 3 only, the colours are those of series 0 and 2, as on the
        // curves.
        if (drawing.legendTitles[n].isEmpty())
            continue;
        items += QStringLiteral("<li><span class=\"pastille\" style=\"background:%1\"></span>%2</li>")
                     .arg(seriesCss(n), htmlEscaped(drawing.legendTitles[n]));
    }
    return items.isEmpty() ? QString()
                           : QStringLiteral("<ul class=\"legende\" aria-label=\"Légende\">%1</ul>").arg(items);
}

} // namespace

QString servoPageFile(qint64 id)
{
    return QStringLiteral("servo-%1.html").arg(id);
}

ServoPageContent readServoPage(const Dataset& servos)
{
    ServoPageContent content;
    content.maker = servos.editText(QStringLiteral("Fabriquant"));
    content.name = servos.editText(QStringLiteral("Servo"));
    for (int n = 0; n < 3; ++n)
        content.volts[n] = voltageCellText(servos.number(QStringLiteral("V%1").arg(n + 1)));
    for (const FigureRow& row : kFigureRows) {
        std::array<QString, 3> texts;
        for (int n = 0; n < 3; ++n) {
            // A single-value row leaves entries 1 and 2 as empty texts.
            if (row.fields[n])
                texts[n] = servos.editText(QString::fromUtf8(row.fields[n]));
        }
        content.figures.append(texts);
    }
    content.geometrie = geometrieText(servos);
    content.geometrie1 = geometrie1Text(servos);
    content.prix = prixText(servos);
    content.constructeur = servos.text(QStringLiteral("Donnees_constructeur"));
    content.commentaires = servos.text(QStringLiteral("Commentaires_testeur"));
    content.drawing = closeUpDrawing(ServoFigures::read(servos));
    return content;
}

QString servoPage(const ServoPageContent& content)
{
    const QString heading = content.maker + QStringLiteral("  -  ") + content.name;
    QString body = QStringLiteral("<nav><a href=\"index.html\">← Liste des servos</a></nav><main><h1>%1</h1>")
                       .arg(htmlEscaped(heading));
    // The six pieces go in by one arg call; chained calls would search the text already inserted
    // and could replace a "%5" found in a database text.
    body += QStringLiteral(
        "<div class=\"fiche\"><div class=\"photos\">%1%2</div><div>%3"
        "<p class=\"geometrie\">%4</p><p class=\"geometrie\">%5</p><p class=\"prix\">%6</p></div></div>")
                .arg(photoFigure(content.photo, QStringLiteral("Photo du servo ") + heading, QStringLiteral("Servo")),
                    photoFigure(content.gears, QStringLiteral("Photo des pignons du servo ") + heading,
                        QStringLiteral("Pignons")),
                    figuresTable(content), htmlEscaped(content.geometrie), htmlEscaped(content.geometrie1),
                    htmlEscaped(content.prix));
    body += QStringLiteral("<section class=\"courbes\"><h2>Courbes</h2>%1<div class=\"graphes\">")
                .arg(legend(content.drawing));
    for (const ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche})
        body += chartSvg(closeUpChart(content.drawing, kind));
    body += QStringLiteral("</div></section>");
    body += memoSection(QStringLiteral("Données constructeur"), content.constructeur);
    body += memoSection(QStringLiteral("Nos commentaires"), content.commentaires);
    body += QStringLiteral("</main>");
    return sitePage(heading, body);
}

} // namespace kestrova
