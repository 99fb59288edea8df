/*
 * Describes the database's tables as lists of fields, and uses those same lists both to create a
 * database and to check an existing one. createSchema() runs createTables() in a transaction, and
 * each column's SQL comes from columnDefinition(), which leaves types and stored values to the
 * Engine. checkSchema() gathers the names of the columns present, from the server's catalogue or
 * table by table, and throws at the first one missing. Names are compared in lower case; column
 * types are not compared.
 */
#include "data/Schema.h"

#include "common/Errors.h"
#include "data/Database.h"
#include "data/ServerRows.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kestrova {
namespace {

FieldDef text(const QString& name, int size)
{
    return {name, FieldKind::Text, size, {}, {}};
}
FieldDef memo(const QString& name)
{
    return {name, FieldKind::Memo, 0, {}, {}};
}
FieldDef number(const QString& name, const QString& format = {})
{
    return {name, FieldKind::Float, 0, format, {}};
}
// With an empty def the column gets no DEFAULT clause; otherwise def is the text of an integer,
// such as "0" or "1".
FieldDef boolean(const QString& name, const QString& def = {})
{
    return {name, FieldKind::Bool, 0, {}, def};
}

// The fields of one numbered set, the number being part of each name: 2 gives "V2", "Couple2" and
// so on. Set 1 alone gets the three Fleche coefficients. With compar the coefficients carry no
// format, and Position shows one decimal from set 2 on.
FieldList setFields(int n, bool compar)
{
    const QString s = QString::number(n);
    const QString coefficient = compar ? QString() : QStringLiteral("0.###E+00");
    FieldList list = {
        number("V" + s, "0.0"),
        number("Couple" + s, "# ##0"),
        number("Vitesse" + s, "0.00"),
        number("Position" + s, (compar && n > 1) ? "0.0" : "0"),
        number("Conso" + s, "# ##0"),
        number("ConsoMax" + s, "# ##0"),
        number("aCouple" + s, coefficient),
        number("bCouple" + s, coefficient),
        number("aVitesse" + s, coefficient),
        number("bVitesse" + s, coefficient),
        number("cVitesse" + s, coefficient),
        number("dVitesse" + s, coefficient),
    };
    if (n == 1) {
        list.append(number("aFleche1", coefficient));
        list.append(number("bFleche1", coefficient));
        list.append(number("cFleche1", coefficient));
    }
    return list;
}

// One list serves two uses, so that their names and order cannot drift apart: compar changes only
// the length of Servo, the kind of Prix and some formats.
FieldList makeServoFields(bool compar)
{
    const QString dimension = compar ? QString() : QStringLiteral("0.0");
    FieldList list = {
        text("Servo", compar ? 35 : 30),
        text("Fabriquant", 15),
        text("Commande", 15),
        text("Pignons", 30),
        {"Rlts", FieldKind::Integer, 0, {}, {}},
        boolean("HV"),
        boolean("Plat"),
        {"Prix", compar ? FieldKind::Float : FieldKind::Currency, 0, {}, {}},
        number("Poids", dimension),
        number("Hauteur", dimension),
        number("Largeur", dimension),
        number("Epaisseur", dimension),
        memo("Donnees_constructeur"),
        memo("Commentaires_testeur"),
        text("Photos", 10),
        {"Date", FieldKind::DateTime, 0, {}, {}},
        text("Testeur", 50),
        text("Version", 3),
        number(QStringLiteral("Flèche"), "0.0"),
        number("Neutre", "0.00"),
        number("Maintient", "# ##0"),
    };
    list += setFields(1, compar);
    list += setFields(2, compar);
    list.append({"Id", FieldKind::AutoInc, 0, {}, {}});
    list.append(boolean("Voir", "0"));
    list.append(boolean("Commercialise", "1"));
    // Set 3 comes after Id and the two flags, not right behind set 2, so a field's position cannot
    // be worked out from its set number.
    list += setFields(3, compar);
    list.append(number("Test1", "0.0"));
    list.append(number("Test2", "0.0"));
    list.append(boolean("BoitierMetal"));
    return list;
}

} // namespace

const FieldList& servoFields()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const FieldList list = makeServoFields(false);
    return list;
}

const FieldList& servoComparFields()
{
    // This list belongs to none of schemaTables(), so it is neither created nor checked as a
    // table.
    static const FieldList list = makeServoFields(true);
    return list;
}

const FieldList& measurementFields()
{
    // "Test 1" and "Test 2" have a space here, unlike Test1 and Test2 of the servo fields, so SQL
    // has to quote them.
    static const FieldList list = {
        {"Id", FieldKind::Integer, 0, {}, {}},
        number("V1", "0.0"),
        number("Couple", "# ##0"),
        number("Vitesse", "0.00"),
        number("Temps", "0.00"),
        number("Conso", "# ##0"),
        number("Neutre", "0.0"),
        number("Fleche", "0.0"),
        boolean("Test 1"),
        boolean("Test 2"),
    };
    return list;
}

const QList<TableDef>& schemaTables()
{
    // Creation and checking both read this list. A field added here is also demanded of databases
    // that already exist, which checkSchema() refuses until they have the column.
    static const QList<TableDef> tables = {
        {"Donnees_Servos", servoFields()},
        {"Donnees_Mesures", measurementFields()},
        {"Fabriquants", {text("Fabriquant", 15)}},
        {"Pignons", {text("Pignons", 30)}},
        {"Commande", {text("Commande", 15)}},
        {"Roulements", {{"Roulements", FieldKind::Integer, 0, {}, {}}}},
        {"Testeurs", {text("Testeur", 50)}},
        {"Version", {text("NumVersion", 255), {"DateVersion", FieldKind::DateTime, 0, {}, {}}}},
    };
    return tables;
}

QString columnDefinition(const FieldDef& field, const Engine& engine)
{
    QString column = Database::quote(field.name) + u' ' + engine.columnType(field);
    // The default passes through an integer and then the engine, so it is written in the form the
    // engine stores for that field. Text that is not an integer would become 0.
    if (!field.sqlDefault.isEmpty())
        column += QStringLiteral(" DEFAULT ") + engine.storedValue(field.sqlDefault.toInt(), field).toString();
    return column;
}

QStringList tableIndexes(const QString& table)
{
    // The index serves lookups of one Id's rows in V1 order. Other tables get an empty list, which
    // createTables() simply runs through.
    if (table.compare(QLatin1String("Donnees_Mesures"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("CREATE INDEX \"Mesures_Id_V1\" ON %1 (\"Id\", \"V1\")").arg(Database::quote(table))};
    return {};
}

void createSchema(Database& database)
{
    // createTables() opens no transaction of its own, so it can also run inside one the caller
    // already holds.
    database.transaction([&] { createTables(database); });
}

void createTables(Database& database)
{
    const Engine& engine = database.engine();
    {
        for (const TableDef& table : schemaTables()) {
            QStringList columns;
            // Some engines need an extra column to keep the order of the points. It goes first and
            // is not among measurementFields(), so checkSchema() does not ask for it.
            if (table.name == kMeasurementTable && !engine.pointOrderColumnDefinition().isEmpty())
                columns.append(engine.pointOrderColumnDefinition());
            for (const FieldDef& field : table.fields)
                columns.append(columnDefinition(field, engine));
            database.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Database::quote(table.name), columns.join(", ")));
            // Indexes come after their table, which has to exist by then.
            for (const QString& index : tableIndexes(table.name))
                database.exec(index);
        }
    }
}

QStringList presentTables(Database& database)
{
    return database.handle().tables(QSql::Tables);
}

QString serverColumnsSql()
{
    // Ordinary tables, partitioned tables and views all count, as far as the search path reaches
    // them. System columns have numbers below 1, and dropped columns stay in the catalogue, marked
    // as such; both are left out.
    return QStringLiteral(
        "SELECT c.relname, a.attname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_attribute a "
        "ON a.attrelid = c.oid WHERE c.relkind IN ('r', 'p', 'v') AND pg_catalog.pg_table_is_visible(c.oid) "
        "AND a.attnum > 0 AND NOT a.attisdropped");
}

namespace {

// The columns of the tables the connection sees, by table, names in lower case: on a server of
// every table, in one catalogue query; in a file, of the schema's tables present.
QHash<QString, QSet<QString>> presentColumns(Database& database)
{
    QHash<QString, QSet<QString>> columns;
    if (auto rows = database.serverRows(serverColumnsSql(), {}, true)) {
        while (rows->next())
            columns[rows->value(0).toString().toLower()].insert(rows->value(1).toString().toLower());
        return columns;
    }
    QSet<QString> tables;
    for (const QString& name : presentTables(database))
        tables.insert(name.toLower());
    for (const TableDef& table : schemaTables()) {
        // A table that is absent gets no entry at all, which lets checkSchema() name the table
        // rather than its first column.
        if (!tables.contains(table.name.toLower()))
            continue;
        const QSqlRecord record = database.handle().record(Database::quote(table.name));
        // The entry is made even when the record turns out empty; the table then counts as
        // present, with its columns missing.
        QSet<QString>& present = columns[table.name.toLower()];
        for (int i = 0; i < record.count(); ++i)
            present.insert(record.fieldName(i).toLower());
    }
    return columns;
}

} // namespace

void checkSchema(Database& database)
{
    const QHash<QString, QSet<QString>> columns = presentColumns(database);
    // Only what the schema names is looked up: additional tables and columns in the database are
    // accepted.
    for (const TableDef& table : schemaTables()) {
        const auto present = columns.constFind(table.name.toLower());
        if (present == columns.constEnd())
            throw DatabaseError(
                QStringLiteral("Base de données incomplète : la table « %1 » est absente.").arg(table.name));
        for (const FieldDef& field : table.fields) {
            // The set holds lower-case names, so the field's name has to be lowered too or a
            // capital would make it look absent.
            if (!present->contains(field.name.toLower()))
                throw DatabaseError(
                    QStringLiteral("Base de données incomplète : la colonne « %1 » de la table « %2 » est absente.")
                        .arg(field.name, table.name));
        }
    }
}

} // namespace kestrova
