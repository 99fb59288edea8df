#include "fit/VerifPlot.h"

#include "data/DataModule.h"
#include "fit/FitAdapter.h"

namespace kestrova {
namespace {

QString numbered(const char* name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

double currentAt(const ServoNumber& servo, int n, double torque)
{
    return servo(numbered("aCouple", n)) * torque + servo(numbered("bCouple", n));
}

double speedAt(const ServoNumber& servo, int n, double torque)
{
    return ((servo(numbered("aVitesse", n)) * torque + servo(numbered("bVitesse", n))) * torque
            + servo(numbered("cVitesse", n))) * torque
        + servo(numbered("dVitesse", n));
}

double deflectionAt(const ServoNumber& servo, double torque)
{
    return (servo(QStringLiteral("aFleche1")) * torque + servo(QStringLiteral("bFleche1"))) * torque
        + servo(QStringLiteral("cFleche1"));
}

int setNumberOf(VerifCommand command)
{
    for (const VerifCommandInfo& info : verifCommands()) {
        if (info.command == command)
            return info.setNumber;
    }
    return 0;
}

} // namespace

const QList<VerifCommandInfo>& verifCommands()
{
    static const QList<VerifCommandInfo> commands = {
        {VerifCommand::ConsoV1, QStringLiteral("Vérifier conso V1"), QStringLiteral("VrifierconsoV11"), 1},
        {VerifCommand::VitesseV1, QStringLiteral("Vérifier vitesse V1"), QStringLiteral("VrifiervitesseV21"), 1},
        {VerifCommand::ConsoV2, QStringLiteral("Vérifier conso V2"), QStringLiteral("VrifeirconsoV21"), 2},
        {VerifCommand::VitesseV2, QStringLiteral("Vérifier vitesse V2"), QStringLiteral("VrifiervitesseV22"), 2},
        {VerifCommand::ConsoV3, QStringLiteral("Vérifier conso V3"), QStringLiteral("Vrifierconsov31"), 3},
        {VerifCommand::VitesseV3, QStringLiteral("Vérifier vitesse V3"), QStringLiteral("VrifiervitesseV31"), 3},
        {VerifCommand::Fleche, QStringLiteral("Vérifier flèche"), QStringLiteral("Vrifierflche1"), 0},
    };
    return commands;
}

VerifPlot verifPlot(VerifCommand command, const std::array<MeasurementSet, 3>& sets, const ServoNumber& servo,
                    const QString& voltage)
{
    VerifPlot plot;
    if (command == VerifCommand::Fleche) {
        const double couple2 = servo(QStringLiteral("Couple2"));
        const double couple3 = servo(QStringLiteral("Couple3"));
        plot.torqueMax = (couple3 > couple2 ? couple3 : couple2) + 250;
        plot.valueMax = servo(QStringLiteral("Flèche")) + 0.1;
        plot.title = QStringLiteral("Courbes de flèche");
        // Set 1 from its second point, measured only; set 2 measured and fitted.
        for (std::size_t i = 1; i < sets[0].size(); ++i)
            plot.measured.append({sets[0][i].Couple, sets[0][i].Fleche});
        for (const MeasurementPoint& point : sets[1]) {
            plot.measured.append({point.Couple, point.Fleche});
            plot.fitted.append({point.Couple, deflectionAt(servo, point.Couple)});
        }
        return plot;
    }
    const bool current = command == VerifCommand::ConsoV1 || command == VerifCommand::ConsoV2
        || command == VerifCommand::ConsoV3;
    const int n = setNumberOf(command);
    plot.torqueMax = servo(numbered("Couple", n)) + 250;
    plot.valueMax = current ? servo(numbered("Conso", n)) + 100 : servo(numbered("Vitesse", n)) + 0.1;
    plot.title = (current ? QStringLiteral("Courbes de consommation sous ") : QStringLiteral("Courbes de vitesse sous "))
        + voltage + QStringLiteral(" volts");
    for (const MeasurementPoint& point : sets[std::size_t(n - 1)]) {
        plot.measured.append({point.Couple, current ? point.Conso : point.Vitesse});
        plot.fitted.append({point.Couple, current ? currentAt(servo, n, point.Couple) : speedAt(servo, n, point.Couple)});
    }
    return plot;
}

VerifPlot readVerifPlot(VerifCommand command, DataModule& data)
{
    Dataset& servo = *data.ADOQueryFiltre;
    std::array<MeasurementSet, 3> sets;
    QString voltage;
    if (command == VerifCommand::Fleche) {
        sets[0] = readMeasurementList(data.measurementList(1));
        sets[1] = readMeasurementList(data.measurementList(2));
    } else {
        const int n = setNumberOf(command);
        Dataset& list = data.measurementList(n);
        sets[std::size_t(n - 1)] = readMeasurementList(list);
        voltage = list.isEmpty() ? servo.text(numbered("V", n)) : list.text(QStringLiteral("V1"));
    }
    return verifPlot(command, sets, [&servo](const QString& field) { return servo.number(field); }, voltage);
}

} // namespace kestrova
