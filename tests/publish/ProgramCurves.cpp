// Prints, as JSON, the points the program's comparison draws for servos of a working folder:
// program-curves FOLDER SET ID... gives {"Vitesse": [[[x, y], ...] per servo], "Conso": ..., "Fleche": ...}.
// The browser checks compare the site's curves with them.
#include "compare/ComparDrawing.h"
#include "data/DataModule.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace kestrova;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fputs("Usage : program-curves DOSSIER JEU ID...\n", stderr);
        return 1;
    }
    DataModule data;
    data.openAll(arguments[1], DataModule::Mode::Consultation);
    Basket basket;
    for (const QString& id : arguments.mid(3))
        basket.AddToPanier(id.toLongLong(), id);
    DataModuleComparReader reader(data);
    const ComparDrawing drawing = comparDrawing(basket, arguments[2].toInt(), reader);
    QJsonObject charts;
    const std::pair<const char*, ChartKind> kinds[]
        = {{"Vitesse", ChartKind::Vitesse}, {"Conso", ChartKind::Conso}, {"Fleche", ChartKind::Fleche}};
    for (const auto& [name, kind] : kinds) {
        QJsonArray series;
        for (int k = 0; k < drawing.count; ++k) {
            QJsonArray points;
            for (const QPointF& p : drawing.chart(kind).points[k])
                points.append(QJsonArray{p.x(), p.y()});
            series.append(points);
        }
        charts.insert(QLatin1String(name), series);
    }
    std::fputs(QJsonDocument(charts).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
