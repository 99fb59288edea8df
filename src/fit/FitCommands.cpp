// The command table and the field assignments of every generating command.
#include "fit/FitCommands.h"

#include "common/Errors.h"
#include "fit/DerivedFigures.h"
#include "fit/FitGenerators.h"

#include <algorithm>

namespace kestrova {

namespace {

// The slot name is derived from the item name, "Conso1" giving "Conso1Click", so renaming an item
// renames its handler too. Captions have accents and are read as UTF-8.
FitCommandInfo info(FitCommand command, const char* caption, const char* itemName, int setNumber = 0)
{
    const QString item = QString::fromLatin1(itemName);
    return {command, QString::fromUtf8(caption), item, item + QStringLiteral("Click"), setNumber};
}

// Builds the numbered servo field name: "aCouple" and 2 give "aCouple2".
QString field(const char* name, int setNumber)
{
    return QString::fromLatin1(name) + QString::number(setNumber);
}

// These fields hold the straight line of Conso against Couple: aCouple is the slope, bCouple the
// constant.
void assignCurrent(const CurrentFit& fit, int n, const Assign& assign)
{
    assign(field("aCouple", n), fit.aCouple);
    assign(field("bCouple", n), fit.bCouple);
}

// A cubic in Couple, from the x³ coefficient in aVitesse down to the constant in dVitesse.
void assignSpeed(const SpeedFit& fit, int n, const Assign& assign)
{
    assign(field("aVitesse", n), fit.aVitesse);
    assign(field("bVitesse", n), fit.bVitesse);
    assign(field("cVitesse", n), fit.cVitesse);
    assign(field("dVitesse", n), fit.dVitesse);
}

// The deflection is fitted once over the points of all three sets, so the suffix is a fixed 1 and
// not a set number.
void assignDeflection(const DeflectionFit& fit, const Assign& assign)
{
    assign(QStringLiteral("aFleche1"), fit.aFleche);
    assign(QStringLiteral("bFleche1"), fit.bFleche);
    assign(QStringLiteral("cFleche1"), fit.cFleche);
}

// Here the digit names the test, not the measurement set.
void assignTests(const TestRatios& ratios, const Assign& assign)
{
    assign(QStringLiteral("Test1"), ratios.Test1);
    assign(QStringLiteral("Test2"), ratios.Test2);
}

// n must be 1 to 3. The 0 that the table gives to commands on all sets would wrap to a huge index.
const MeasurementSet& setOf(const FitInput& input, int n)
{
    return input.sets[std::size_t(n - 1)];
}

double limitOf(const FitInput& input, int n)
{
    return input.limitTorque[std::size_t(n - 1)];
}

// Unlike the single commands, a set of one point or none is passed over, and each step's
// fields are assigned as soon as the step succeeds.
void generateAll(const FitInput& input, const Assign& assign)
{
    // Said in plain words: with no point at all, the first step would only report a division by zero.
    if (std::all_of(input.sets.begin(), input.sets.end(), [](const MeasurementSet& set) { return set.empty(); }))
        throw FloatError(QStringLiteral("Aucune mesure pour ce servo : saisissez d'abord des points "
                                        "dans les groupes « Mesures », puis relancez « Générer Tout »."));
    // Throws when no point lies within its limit torque, which ends the command before any field
    // is assigned.
    assign(QStringLiteral("Neutre"), neutralMean(input));
    assignDeflection(deflectionFit(input), assign);
    for (int n = 1; n <= 3; ++n) {
        const MeasurementSet& set = setOf(input, n);
        // PolyFit refuses fewer than two points, and that error would end the whole command.
        // Passing over the set leaves its current, speed and position fields at their old values
        // and lets the next sets go on.
        if (set.size() <= 1)
            continue;
        // Each fit is complete before its first field is assigned. If speedFit fails on set 2, the
        // fields of set 1 plus aCouple2 and bCouple2 stay written, while set 3 and the test ratios
        // are not reached.
        assignCurrent(currentFit(set, n), n, assign);
        assignSpeed(speedFit(set, n), n, assign);
        assign(field("Position", n), positioningTime(set, limitOf(input, n)));
    }
    // testRatios cannot run out of sets here: deflectionFit has already succeeded, and it needs
    // two pooled points, which sets of one point or none cannot supply.
    assignTests(testRatios(input), assign);
}

} // namespace

const QList<FitCommandInfo>& fitCommands()
{
    // Built on the first call and kept until the program ends, so references to the list and its
    // rows stay valid. Rows without a last argument get set number 0.
    static const QList<FitCommandInfo> commands = {
        info(FitCommand::GenererTout, "Générer Tout", "GnrerTout1"),
        info(FitCommand::Conso1, "Générer conso V1", "Conso1", 1),
        info(FitCommand::Conso2, "Générer conso V2", "Conso2", 2),
        info(FitCommand::Conso3, "Générer conso V3", "Conso3", 3),
        info(FitCommand::Vitesse1, "Générer vitesse V1", "Vitesse1", 1),
        info(FitCommand::Vitesse2, "Générer vitesse V2", "Vitesse2", 2),
        info(FitCommand::Vitesse3, "Générer vitesse V3", "Vitesse3", 3),
        info(FitCommand::MoyTest, "Générer moy Test 1° && 2°", "GnrermoyTest11"),
        info(FitCommand::Position1, "Générer tps de positionnement V1", "GnrertpsdepositionnementV11", 1),
        info(FitCommand::Position2, "Générer tps de positionnement V2", "GnrertpsdepositionnementV21", 2),
        info(FitCommand::Position3, "Générer tps de positionnement V3", "GnrertpsdepositionnementV31", 3),
        info(FitCommand::Neutre, "Générer neutre", "GnrerneutreV11"),
        info(FitCommand::Fleche, "Générer flèche", "Fleche"),
    };
    return commands;
}

const FitCommandInfo& fitCommandInfo(FitCommand command)
{
    // The loop variable must stay a reference: the function returns it, and a copy would be gone
    // by then.
    for (const FitCommandInfo& item : fitCommands()) {
        if (item.command == command)
            return item;
    }
    // Reached when an enumerator has no row in the table, so a new command needs its row there as
    // well.
    throw AppError(QStringLiteral("Commande de génération inconnue."));
}

void runFitCommand(FitCommand command, const FitInput& input, const Assign& assign)
{
    // Looked up before the switch, so a command without a table row throws before anything is
    // computed. The cases that work on all sets ignore n.
    const int n = fitCommandInfo(command).setNumber;
    switch (command) {
    case FitCommand::GenererTout:
        generateAll(input, assign);
        break;
    case FitCommand::Conso1:
    case FitCommand::Conso2:
    case FitCommand::Conso3:
        // The fit is an argument, so it has finished or thrown before assignCurrent writes its
        // first field; the other single commands rely on the same order.
        assignCurrent(currentFit(setOf(input, n), n), n, assign);
        break;
    case FitCommand::Vitesse1:
    case FitCommand::Vitesse2:
    case FitCommand::Vitesse3:
        assignSpeed(speedFit(setOf(input, n), n), n, assign);
        break;
    case FitCommand::Position1:
    case FitCommand::Position2:
    case FitCommand::Position3:
        assign(field("Position", n), positioningTime(setOf(input, n), limitOf(input, n)));
        break;
    case FitCommand::MoyTest:
        assignTests(testRatios(input), assign);
        break;
    case FitCommand::Neutre:
        assign(QStringLiteral("Neutre"), neutralMean(input));
        break;
    case FitCommand::Fleche:
        assignDeflection(deflectionFit(input), assign);
        break;
    }
}

// The data module's runFitCommand reads just the lists marked true and leaves the other sets
// empty, so a command must be given true here for each list whose points it uses.
std::array<bool, 3> listsWalked(FitCommand command, const std::array<int, 3>& rowCounts)
{
    switch (command) {
    case FitCommand::GenererTout:
    case FitCommand::Neutre:
    case FitCommand::Fleche:
        return {true, true, true};
    case FitCommand::MoyTest:
        // A list of a single row is not gone through.
        return {rowCounts[0] > 1, rowCounts[1] > 1, rowCounts[2] > 1};
    // For commands on a single set: Vitesse2 has set number 2 and gives false, true, false. A new
    // command on all sets needs its own case above, since its 0 would index outside the array.
    default: {
        std::array<bool, 3> walked{};
        walked[std::size_t(fitCommandInfo(command).setNumber - 1)] = true;
        return walked;
    }
    }
}

// Shares generateAll with the command, so names, order and skipped sets match it. With at least
// two points in each set the list has 27 entries: Neutre, three for the deflection, seven per set
// and two test ratios. A set of one point or none takes away its seven.
FieldValues generateAllFields(const FitInput& input)
{
    FieldValues values;
    generateAll(input, [&values](const QString& name, double value) { values.append({name, value}); });
    return values;
}

} // namespace kestrova
