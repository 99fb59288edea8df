/*
 * Fills a folder with an invented servo database, its photo archive and its side texts, all from
 * one seed. writeDemoFolder drives the work. Inside one transaction it fills the lookup tables,
 * then for each servo draws a profile, simulates loaded measurements at three voltages, passes
 * them to generateAllFields and inserts the servo row before its points. The draws share a single
 * Random, so adding, removing or moving one changes the figures that follow it for a given seed.
 * Pictures gather in memory during the loop. The archive and the text files are written only after
 * the database is closed.
 */
#include "demo/DemoGenerator.h"

#include "common/Errors.h"
#include "common/SideText.h"
#include "data/Database.h"
#include "data/MakerClaims.h"
#include "data/Schema.h"
#include "data/SqliteRows.h"
#include "demo/DemoPictures.h"
#include "demo/UserGuide.h"
#include "fit/FitCommands.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <sqlite3.h>

namespace kestrova {
namespace {

// The name is stored as text in the servo row, and the prefix starts the servo's model name.
struct Maker {
    const char* name;
    const char* prefix;
};

// Makers are picked by a drawn index, so inserting, removing or reordering one changes what a
// given seed produces.
const Maker kMakers[] = {
    {"Aérotek", "AT"},
    {"Brisa", "BR"},
    {"Kordal", "KD"},
    {"Miravolt", "MV"},
    {"Servonix", "SX"},
    {"Tarnac", "TN"},
    {"Volantis", "VL"},
    {"Zéphyrin", "ZP"},
};
// The order matters: gearsFor() picks index ranges from this list by category, so a new material
// in the middle would shift those ranges.
const char* const kGears[] = {"Nylon", "Karbonite", "Métal", "Titane", "Métal/Nylon"};
const char* const kControls[] = {"Analogique", "Numérique", "Numérique HS"};
const int kBearings[] = {0, 1, 2};
const char* const kTesters[] = {"Banc A", "Banc B", "Atelier du club"};

// The demo loop casts a drawn number from 0 to 3 to this type, so the values must stay contiguous
// from zero and that bound must follow any addition.
enum class Category { Micro, Mini, Standard, HighTorque };

// What one servo is at 6.0 V, from which measure() derives its behaviour at other voltages.
// makeProfile() fills it by position, so the field order must match the braces there. The slope
// comes last because it is computed from the torque and speed.
struct Profile {
    Category category;
    double weight, height, width, thickness;
    double torqueAt6; // g.cm at 6.0 V
    double speedAt6; // sec/60° unloaded at 6.0 V
    double idleMa; // at rest; turning unloaded, the motor draws ten times as much
    double price;
    double currentSlope = 0; // mA per g.cm
};

// The single source of chance for a demo folder. The engine's sequence is fixed by the C++
// standard but the distributions' algorithms are not, so one seed may give different figures with
// another standard library.
class Random {
public:
    explicit Random(unsigned seed) : m_engine(seed) { }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_engine); }
    // Both ends are included, unlike uniform(), which excludes its upper end.
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    bool chance(double p) { return uniform(0, 1) < p; }
    // Draws nothing: it only rounds to a number of decimals, halves away from zero, so 0.12345
    // with 3 decimals becomes 0.123.
    double round(double value, int decimals)
    {
        const double scale = std::pow(10.0, decimals);
        return std::round(value * scale) / scale;
    }

private:
    std::mt19937 m_engine;
};

// A statement run again and again with its values bound through SQLite's own calls, of the types
// Qt's driver gives them: the largest demo lists are millions of servos and tens of millions of points.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : m_db(db)
    {
        // The length is given in bytes, hence the QChar factor. On an error SQLite leaves the
        // statement pointer null, so throwing from the constructor, which skips the destructor,
        // leaks nothing.
        if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(QChar)), &m_statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    // Each object finalizes its own handle, so a copy would finalize it twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLite numbers parameters from 1, so the counter is raised before each bind. Values go in by
    // position, in the order they are streamed.
    Statement& operator<<(double value) { return check(sqlite3_bind_double(m_statement, ++m_next, value)); }
    Statement& operator<<(int value) { return check(sqlite3_bind_int(m_statement, ++m_next, value)); }
    Statement& operator<<(bool value) { return check(sqlite3_bind_int(m_statement, ++m_next, value ? 1 : 0)); }
    Statement& operator<<(qint64 value) { return check(sqlite3_bind_int64(m_statement, ++m_next, value)); }
    Statement& operator<<(const QString& value)
    {
        // A null string becomes SQL NULL, while an empty but non-null one is stored as empty text.
        if (value.isNull())
            return check(sqlite3_bind_null(m_statement, ++m_next));
        // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because many
        // callers stream temporary strings that are gone before run().
        return check(sqlite3_bind_text16(
            m_statement, ++m_next, value.utf16(), int(value.size() * sizeof(QChar)), SQLITE_TRANSIENT));
    }
    Statement& operator<<(std::nullopt_t) { return check(sqlite3_bind_null(m_statement, ++m_next)); }
    template <typename T> Statement& operator<<(const std::optional<T>& value)
    {
        // An empty optional still consumes its parameter, as NULL, so the values after it keep
        // their places.
        return value ? *this << *value : *this << std::nullopt;
    }

    // Runs the statement with the values bound since the last run; the new row's id.
    qint64 run()
    {
        // An INSERT returns no rows, so anything but SQLITE_DONE is a failure.
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            fail();
        // Resetting keeps the old bindings. A parameter left out in the next round would silently
        // repeat the previous row's value, so every one must be streamed again.
        sqlite3_reset(m_statement);
        m_next = 0;
        // The id belongs to the connection, not to this statement, so it must be read before
        // another insert runs.
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    Statement& check(int result)
    {
        if (result != SQLITE_OK)
            fail();
        return *this;
    }
    [[noreturn]] void fail()
    {
        // The message describes the connection's latest failed call, so it has to be read before
        // any other call on that connection.
        throw DatabaseError(QStringLiteral("Impossible d'écrire la base de démonstration : %1")
                                .arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    int m_next = 0;
};

// Draws a plausible servo within its category's ranges, then derives the current slope from the
// torque and speed drawn.
Profile makeProfile(Random& random, Category category)
{
    Profile p{category, 0, 0, 0, 0, 0, 0, 0, 0};
    switch (category) {
    case Category::Micro:
        // Elements of a braced list are evaluated left to right, so these draws have a fixed
        // order. The same draws as function arguments would have none.
        p = {category, random.uniform(6, 14), random.uniform(20, 26), random.uniform(22, 24), random.uniform(10, 12),
            random.uniform(1200, 2800), random.uniform(0.07, 0.12), random.uniform(5, 12), random.uniform(9, 25)};
        break;
    case Category::Mini:
        p = {category, random.uniform(20, 32), random.uniform(28, 32), random.uniform(29, 31), random.uniform(13, 15),
            random.uniform(3000, 5500), random.uniform(0.08, 0.13), random.uniform(8, 15), random.uniform(20, 45)};
        break;
    case Category::Standard:
        p = {category, random.uniform(40, 60), random.uniform(36, 40), random.uniform(40, 41), random.uniform(19, 20.5),
            random.uniform(6000, 13000), random.uniform(0.10, 0.20), random.uniform(8, 18), random.uniform(25, 90)};
        break;
    case Category::HighTorque:
        p = {category, random.uniform(60, 80), random.uniform(37, 41), random.uniform(40, 41), random.uniform(20, 21),
            random.uniform(15000, 32000), random.uniform(0.14, 0.24), random.uniform(10, 20), random.uniform(70, 160)};
        break;
    }
    // The current at full torque is what the servo draws when it turns a quarter to a third of its
    // electrical power into work there (and up to about half at lighter loads), as real ones do:
    // from the mechanical power at full torque (the torque in N·m times the angular speed of 60°
    // in 1.6 times the unloaded time, see measure()) at 6.0 V.
    const double fullLoadWatts = p.torqueAt6 * 9.80665e-5 * (std::numbers::pi / 3) / (1.6 * p.speedAt6);
    // For 10000 g.cm and 0.15 s/60°, the work is 0.981 N·m x 1.047 rad / 0.24 s = 4.28 W. At an
    // efficiency of 0.30 that takes 4.28 / 1.8 = 2.38 A, so the slope is about 0.238 mA per g.cm.
    // The torque cancels out, leaving a slope that depends on speed and efficiency alone. The 1.6
    // above is 1 + 0.35 + 0.25 from the speed formula in measure(), so the two must change
    // together.
    p.currentSlope = 1000 * fullLoadWatts / (random.uniform(0.24, 0.34) * 6.0) / p.torqueAt6;
    return p;
}

// One load step. The fields are copied by position into the fit's input, and measure() sets every
// one since none has a default.
struct Point {
    double couple, vitesse, temps, conso, neutre, fleche;
    bool test1, test2;
};

// One measurement set: the servo is loaded in steps up to its stall torque at that voltage.
QList<Point> measure(Random& random, const Profile& p, double volts, double& maxTorque)
{
    // Torque rises and time per 60° falls in proportion to voltage. At 7.4 V the factor is 1.233,
    // so 10000 g.cm becomes about 12330 before the random spread, and 0.15 s becomes 0.122 s.
    const double factor = volts / 6.0;
    maxTorque = std::round(p.torqueAt6 * factor * random.uniform(0.95, 1.03) / 10) * 10;
    const double speed0 = p.speedAt6 / factor;
    // At least 8 steps, so the division by count - 1 below can't be by zero.
    const int count = random.integer(8, 15);
    QList<Point> points;
    for (int i = 0; i < count; ++i) {
        const double x = double(i) / (count - 1);
        // Loads are multiples of 10 g.cm, as is maxTorque, so the first point is at exactly zero
        // and the last at exactly maxTorque. The servo row relies on this when it takes last() as
        // the full-load figure.
        const double couple = std::round(maxTorque * x / 10) * 10;
        const double load = couple / maxTorque;
        // This is a time per 60°, so a larger value is slower: 1.6 times the unloaded time at full
        // load, with a spread of 1.5 % either way.
        const double vitesse = speed0 * (1 + 0.35 * load + 0.25 * load * load * load) * random.uniform(0.985, 1.015);
        Point point;
        point.couple = couple;
        point.vitesse = random.round(vitesse, 3);
        // Based on the unrounded value above, so the positioning time stays 5 to 60 % longer than
        // the travel time.
        point.temps = random.round(vitesse * random.uniform(1.05, 1.6), 3);
        // A motor's current follows its torque whatever the voltage, from what it draws turning
        // unloaded (without it, the fitted line would cross zero near no load and give
        // efficiencies near 100 % there).
        point.conso = std::round(10 * p.idleMa + couple * p.currentSlope * random.uniform(0.96, 1.04));
        // The load term makes the neutral error grow: the drawn value is halved with no load and
        // multiplied by 1.5 at full torque.
        point.neutre = random.round(random.uniform(0.1, 1.2) * (0.5 + load), 1);
        // From 0.2 with no load to between 4.2 and 4.9 or so at full torque, mostly through the
        // squared term.
        point.fleche = random.round(0.2 + 3.5 * load * load * random.uniform(0.9, 1.1) + 0.8 * load, 1);
        // The chance of passing falls with load, from 0.95 to 0.65 for the first test and from
        // 0.99 to 0.84 for the second.
        point.test1 = random.chance(0.95 - 0.3 * load);
        point.test2 = random.chance(0.99 - 0.15 * load);
        points.append(point);
    }
    return points;
}

// Replaces any existing content. A short write counts as a failure just as a refused open does.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw FileError(QStringLiteral("Impossible d'écrire le fichier « %1 ».").arg(path));
}

// Every line ends in CR LF, the last one included, and the text is encoded as Windows-1252 rather
// than UTF-8.
QByteArray windowsText(const QStringList& lines)
{
    return encodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Fills the choice lists from the same arrays the servos draw from, so a servo's maker, gears,
// control, bearings and tester are each present in their table.
void writeLookups(Database& db)
{
    for (const Maker& maker : kMakers)
        db.exec("INSERT INTO Fabriquants (Fabriquant) VALUES (?)", {QString::fromUtf8(maker.name)});
    for (const char* gear : kGears)
        db.exec("INSERT INTO Pignons (Pignons) VALUES (?)", {QString::fromUtf8(gear)});
    for (const char* control : kControls)
        db.exec("INSERT INTO Commande (Commande) VALUES (?)", {QString::fromUtf8(control)});
    for (int bearings : kBearings)
        db.exec("INSERT INTO Roulements (Roulements) VALUES (?)", {bearings});
    for (const char* tester : kTesters)
        db.exec("INSERT INTO Testeurs (Testeur) VALUES (?)", {QString::fromUtf8(tester)});
    db.exec("INSERT INTO Version (NumVersion, DateVersion) VALUES (?, ?)",
        {QStringLiteral("3.1.4"), QStringLiteral("2026-11-28T00:00:00")});
}

// Takes exactly one draw whatever the category, which keeps later draws aligned. Micro gets Nylon
// or Karbonite, Mini any material, Standard anything but Nylon, HighTorque Métal or Titane.
QString gearsFor(Random& random, Category category)
{
    switch (category) {
    case Category::Micro:
        return QString::fromUtf8(kGears[random.integer(0, 1)]);
    case Category::Mini:
        return QString::fromUtf8(kGears[random.integer(0, 4)]);
    case Category::Standard:
        return QString::fromUtf8(kGears[random.integer(1, 4)]);
    case Category::HighTorque:
        return QString::fromUtf8(kGears[random.integer(2, 3)]);
    }
    // Not reached for the four categories; a null string here would be stored as NULL.
    return {};
}

// The maker's figures as makers write them, in several ways, some rounded up by 10 to 30 % and
// some that give no figure one could compare. Chosen by the servo's rank, so that the demo's
// random figures stay those of the other columns.
QString makerClaimText(int rank, const Profile& profile)
{
    // Ranks cycle through 1.0, 1.1, 1.2 and 1.3. Torque is multiplied by this and time divided by
    // it, since a shorter time is the more flattering claim.
    const double optimism = 1.0 + (rank % 4) * 0.1;
    const double torqueGcm = profile.torqueAt6 * optimism;
    const double speed = profile.speedAt6 / optimism;
    // Writes a decimal comma; the plain arg() calls below write a decimal point.
    const auto decimals
        = [](double value, int digits) { return QLocale(QLocale::French).toString(value, 'f', digits); };
    switch (rank % 6) {
    // Rank 6 lands here with an optimism of 1.2, so 10000 g.cm and 0.18 s/60° are announced as
    // 12.0 kg.cm and 0.15 s/60°.
    case 0:
        return QStringLiteral("Couple annoncé : %1 kg.cm sous 6 V ; vitesse annoncée : %2 s/60°.")
            .arg(torqueGcm / 1000, 0, 'f', 1)
            .arg(speed, 0, 'f', 2);
    case 1:
        return QStringLiteral("Torque: %1 oz-in (6.0V)\nSpeed: %2 sec/60° (6.0V)")
            .arg(torqueGcm / kGcmPerOzIn, 0, 'f', 0)
            .arg(speed, 0, 'f', 2);
    case 2:
        return QStringLiteral("6,0 V : %1 kg·cm / %2 s/60°").arg(decimals(torqueGcm / 1000, 1), decimals(speed, 2));
    case 3:
        // The time is given for 45°, three quarters of the 60° it was measured over, hence the
        // 0.75.
        return QStringLiteral("Couple %1 N.m @ 6V, vitesse %2 s/45° @ 6V")
            .arg(torqueGcm / kGcmPerNm, 0, 'f', 2)
            .arg(speed * 0.75, 0, 'f', 3);
    case 4:
        return QStringLiteral("Couple et vitesse : voir la notice du fabricant.");
    default:
        return QStringLiteral("Torque %1 kgf.cm at 6 V - speed %2 sec/60deg at 6 V")
            .arg(torqueGcm / 1000, 0, 'f', 1)
            .arg(speed, 0, 'f', 2);
    }
}

} // namespace

// Existing files of the same names are replaced. The old database is removed before the new one is
// built, so a failure later on does not bring it back.
void writeDemoFolder(const QString& folder, const DemoOptions& options)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw FileError(QStringLiteral("Impossible de créer le dossier « %1 ».").arg(folder));
    const QString databasePath = dir.filePath(kDatabaseFileName);
    QFile::remove(databasePath);
    Random random(options.seed);
    // Holds every encoded picture in memory until write(), so its size grows with the number of
    // servos.
    PhotoArchiveWriter photos;

    Database db;
    db.create(databasePath);
    createSchema(db);
    // The prepared statements use the same connection as db.exec(), so their inserts belong to the
    // same transaction.
    sqlite3* const connection = sqliteConnection(db.handle());
    // The points' indexes are built once, after the points: far faster than kept up to date row by row.
    QStringList pointIndexes;
    // The sql condition leaves out the indexes SQLite creates itself for constraints, which cannot
    // be dropped. Keeping the query inside the loop ends it before the DROP statements, which
    // SQLite refuses while a read is active.
    for (QSqlQuery names = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                  "AND tbl_name = ? AND sql IS NOT NULL"),
             {kMeasurementTable});
         names.next();)
        pointIndexes.append(names.value(0).toString());
    // A negative size is in KiB, so this allows 256 MiB of page cache.
    db.exec(QStringLiteral("PRAGMA cache_size = -262144")); // building them sorts every point
    // A single transaction spares a commit for each row. The statements live inside this lambda,
    // so they are finalized when it returns, before db.close().
    db.transaction([&] {
        writeLookups(db);
        for (const QString& index : pointIndexes)
            db.exec(QStringLiteral("DROP INDEX %1").arg(Database::quote(index)));
        // The values are streamed in exactly this order: twenty general columns, five for each of
        // three voltages, then three flags. Binding goes by position, so a column moved here alone
        // would put values in the wrong fields without an error.
        const QStringList servoColumns = {"Servo", "Fabriquant", "Commande", "Pignons", "Rlts", "HV", "Plat", "Prix",
            "Poids", "Hauteur", "Largeur", "Epaisseur", "Donnees_constructeur", "Commentaires_testeur", "Photos",
            "Date", "Testeur", "Version", QStringLiteral("Flèche"), "Maintient", "V1", "Couple1", "Vitesse1", "Conso1",
            "ConsoMax1", "V2", "Couple2", "Vitesse2", "Conso2", "ConsoMax2", "V3", "Couple3", "Vitesse3", "Conso3",
            "ConsoMax3", "Voir", "Commercialise", "BoitierMetal"};
        // A servo is written whole, with the coefficients and derived figures of its "Générer Tout":
        // one statement per list of those fields (the same for every servo with the same sets).
        std::map<QStringList, std::unique_ptr<Statement>> insertServo;
        // Remembers the last statement and its field names, so a run of servos with the same
        // fields skips the map lookup and the building of a new name list.
        Statement* lastServo = nullptr;
        QStringList lastFields;
        const auto servoStatement = [&](const FieldValues& fitted) -> Statement& {
            // The sizes are compared first because std::equal reads as many names from lastFields
            // as there are fitted fields.
            const bool same = lastServo && lastFields.size() == fitted.size()
                && std::equal(fitted.begin(), fitted.end(), lastFields.begin(),
                    [](const auto& field, const QString& name) { return field.first == name; });
            if (same)
                return *lastServo;
            lastFields.clear();
            for (const auto& field : fitted)
                lastFields.append(field.first);
            // A new field list gets an empty pointer here, which the block below fills once.
            std::unique_ptr<Statement>& statement = insertServo[lastFields];
            if (!statement) {
                QStringList quoted;
                for (const QString& column : servoColumns + lastFields)
                    quoted.append(Database::quote(column));
                statement = std::make_unique<Statement>(connection,
                    QStringLiteral("INSERT INTO Donnees_Servos (%1) VALUES (%2)")
                        .arg(quoted.join(", "), QStringList(quoted.size(), QStringLiteral("?")).join(", ")));
            }
            // The pointer stays valid as the map grows, since the map owns each statement through
            // a unique_ptr.
            lastServo = statement.get();
            return *lastServo;
        };
        Statement insertPoint(connection,
            QStringLiteral("INSERT INTO Donnees_Mesures (Id, V1, Couple, Vitesse, Temps, Conso, Neutre, Fleche, "
                           "\"Test 1\", \"Test 2\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));

        for (int i = 0; i < options.servos; ++i) {
            const Maker& maker = kMakers[random.integer(0, int(std::size(kMakers)) - 1)];
            // The bounds must cover exactly the values of Category.
            const auto category = static_cast<Category>(random.integer(0, 3));
            const Profile profile = makeProfile(random, category);
            const bool hv = random.chance(category == Category::HighTorque ? 0.6 : 0.25);
            const bool metalCase = category == Category::HighTorque ? random.chance(0.7) : random.chance(0.15);
            const QString control = QString::fromUtf8(kControls[random.integer(0, 2)]);
            // Torque at 6 V in tens of g.cm plus a small offset by rank: prefix AT, 10000 g.cm and
            // rank 9 give 1000 + 2, so AT-1002, then HV, MG or nothing. HV wins when the case is
            // also metal.
            const QString name = QStringLiteral("%1-%2%3")
                                     .arg(QString::fromLatin1(maker.prefix))
                                     .arg(int(profile.torqueAt6 / 10) + i % 7)
                                     .arg(hv ? QStringLiteral("HV") : (metalCase ? QStringLiteral("MG") : QString()));
            // Ranks count from 0 but names from 1, padded to four digits: s0001 for the first
            // servo, and s10000 once four no longer suffice.
            const QString photo = QStringLiteral("s%1").arg(i + 1, 4, 10, QChar(u'0'));
            const double volts[3] = {hv ? 6.0 : 4.8, hv ? 7.4 : 6.0, hv ? 8.4 : 7.4};
            double torque[3];
            QList<Point> sets[3];
            // All three sets are drawn even if the third is dropped below, so its absence does not
            // shift the draws that follow.
            for (int n = 0; n < 3; ++n)
                sets[n] = measure(random, profile, volts[n], torque[n]);
            // With pointsForAll the draw is skipped altogether, so the two settings give different
            // figures from this point on, even with the same seed.
            const bool hasThird = options.pointsForAll || random.chance(0.8);
            // Drawn in this order, as the demo has always drawn them.
            const QString gears = gearsFor(random, category);
            const int bearings = kBearings[random.integer(0, 2)];
            const bool flat = random.chance(0.3);

            // Coefficients and derived figures come from the program's own "Générer Tout".
            FitInput fitInput;
            for (int n = 0; n < 3; ++n) {
                if (n == 2 && !hasThird)
                    continue;
                // Without a third set, index 2 is left as FitInput initialised it.
                fitInput.limitTorque[n] = torque[n];
                for (const Point& point : sets[n])
                    fitInput.sets[n].push_back({point.couple, point.vitesse, point.temps, point.conso, point.neutre,
                        point.fleche, point.test1, point.test2});
            }
            const FieldValues fitted = generateAllFields(fitInput);

            Statement& servo = servoStatement(fitted);
            // Streams the twenty general columns in the order of servoColumns. The date moves
            // three days per rank, so rank 2 gives 2024-01-21. The deflection is the full-load one
            // at the second voltage, and the holding torque is 90 % of that voltage's maximum,
            // rounded to 10: 12330 gives 11100.
            servo << name << QString::fromUtf8(maker.name) << control << gears << bearings << hv << flat
                  << std::round(profile.price) << random.round(profile.weight, 1) << random.round(profile.height, 1)
                  << random.round(profile.width, 1) << random.round(profile.thickness, 1) << makerClaimText(i, profile)
                  << QStringLiteral("Servo %1 testé au banc : bon centrage, échauffement modéré.")
                         .arg(category == Category::Micro ? QStringLiteral("léger") : QStringLiteral("robuste"))
                  << photo << QDate(2024, 1, 15).addDays(qint64(i) * 3).startOfDay().toString(Qt::ISODate)
                  << QString::fromUtf8(kTesters[i % 3]) << QStringLiteral("1.%1").arg(i % 10) << sets[1].last().fleche
                  << std::round(torque[1] * 0.9 / 10) * 10;
            for (int n = 0; n < 3; ++n) {
                // A missing third set is written as NULLs rather than left out, because the column
                // list always names its five fields.
                const auto present
                    = [&](double value) { return n < 2 || hasThird ? std::optional<double>(value) : std::nullopt; };
                // The last point is the one at full torque, so these are the speed and current
                // there; the maximum current is set 15 % higher.
                servo << present(volts[n]) << present(torque[n]) << present(sets[n].last().vitesse)
                      << present(sets[n].last().conso) << present(std::round(sets[n].last().conso * 1.15));
            }
            // Set by rank, not by a draw: ranks 4, 13, 22 and so on are not shown, and ranks 3,
            // 14, 25 and so on are no longer sold.
            servo << (i % 9 != 4) << (i % 11 != 3) << metalCase;
            // The fitted fields follow the fixed columns, in the order servoStatement() used to
            // build the column list.
            for (const auto& field : fitted)
                servo << field.second;
            // The points refer to the servo by this id, so its row has to be inserted first.
            const qint64 id = servo.run();
            for (int n = 0; n < 3; ++n) {
                if (n == 2 && !hasThird)
                    continue;
                for (const Point& point : sets[n]) {
                    insertPoint << id << volts[n] << point.couple << point.vitesse << point.temps << point.conso
                                << point.neutre << point.fleche << point.test1 << point.test2;
                    insertPoint.run();
                }
            }
            // The pictures depend on name, case and rank and take no draws, so turning photos off
            // leaves the database figures unchanged.
            if (options.photos) {
                photos.add(photo + QStringLiteral(".jpg"), drawServoPicture(name, metalCase, i));
                // Ranks 2, 6, 10 and so on get no gears picture, so the demo also holds servos
                // with only one photo.
                if (i % 4 != 2)
                    photos.add(photo + QStringLiteral("g.jpg"), drawGearsPicture(metalCase, i));
            }
        }
        // Puts the points' indexes back in one pass, now that every row is in.
        for (const QString& index : tableIndexes(kMeasurementTable))
            db.exec(index);
    });
    db.close();

    if (options.photos)
        photos.write(dir.filePath(QStringLiteral("Photos.zip")));
    writeFile(dir.filePath(QStringLiteral("Filtres.txt")), windowsText(demoFilterLines()));
    writeFile(dir.filePath(QStringLiteral("Kestrova.txt")), windowsText(demoProjectText()));
    writeFile(dir.filePath(QStringLiteral("Contributeurs.txt")), windowsText(demoContributorsText()));
    writeUserGuide(dir.filePath(QStringLiteral("kestrova.doc")));
}

// Each line has twenty fields separated by semicolons, and an empty field sets no condition. The
// place alone says which column is meant: four semicolons before <=15 put it on Poids, nine before
// >=15000 on Couple2. Words such as Numérique HS are spelled as in the arrays above.
QStringList demoFilterLines()
{
    // name ; manufacturer ; Servo ; Prix ; Poids ; Largeur ; Hauteur ; Epaisseur ; Couple1 ; Couple2 ;
    // Couple3 ; Test1 ; Test2 ; Plat ; BoitierMetal ; Pignons ; Rlts ; Commande ; HV ; Commercialise
    return {
        QStringLiteral("Tous les servos;;;;;;;;;;;;;;;;;;;"),
        QStringLiteral("Micro servos;;;;<=15;;;;;;;;;;;;;;;"),
        QStringLiteral("Standards;;;;>=35;;;;<15000;;;;;;;;;;;"),
        QStringLiteral("Gros couple;;;;;;;;;>=15000;;;;;;;;;;"),
        QStringLiteral("Haute tension;;;;;;;;;;;;;;;;;;true;"),
        QStringLiteral("Boîtier métal;;;;;;;;;;;;;;true;;;;;"),
        QStringLiteral("Rapides;;;;;;;;;;;;;;;;;Numérique HS;;"),
        QStringLiteral("Pignons métal;;;;;;;;;;;;;;;Métal;;;;"),
    };
}

// The empty strings become blank lines between paragraphs once windowsText() joins the list.
QStringList demoProjectText()
{
    return {
        QStringLiteral("Kestrova est né au club, d'une question simple : quel servo choisir pour ce modèle ?"),
        QStringLiteral("Les fiches des fabricants ne suffisaient pas : nous avons construit un banc de mesure,"),
        QStringLiteral("défini un protocole et mesuré chaque servo à plusieurs tensions, sous charge croissante."),
        QString(),
        QStringLiteral("Chaque servo est mesuré à trois tensions ; à chaque palier de couple, on relève la vitesse,"),
        QStringLiteral("le temps de positionnement, le courant, l'erreur de neutre et la flèche."),
        QStringLiteral("Les courbes affichées sont des polynômes ajustés par moindres carrés sur ces points."),
        QString(),
        QStringLiteral("Version 3 : comparaison de dix servos, filtres nommés, calculateur de couple de gouverne."),
    };
}

QStringList demoContributorsText()
{
    return {
        QStringLiteral("Conception du banc de mesure électronique : l'équipe « banc »."),
        QStringLiteral("Protocole de test et mesures : les testeurs du club."),
        QStringLiteral("Photographies des servos et des pignons : l'atelier photo."),
        QStringLiteral("Relecture des fiches et des commentaires : les modélistes volontaires."),
    };
}

} // namespace kestrova
