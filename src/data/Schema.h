// The tables and columns of "Tests Servos v31.mdb": names, kinds, display formats and defaults,
// the creation of an empty database and the check that a file holds every table and column.
#pragma once

#include "data/Engine.h"
#include "data/Field.h"

#include <QStringList>

namespace kestrova {

class Database;

inline const QString kDatabaseFileName = QStringLiteral("Tests Servos v31.mdb");
inline const QString kServoTable = QStringLiteral("Donnees_Servos");
inline const QString kMeasurementTable = QStringLiteral("Donnees_Mesures");

struct TableDef {
    QString name;
    FieldList fields;
};

// Columns of Donnees_Servos as the servo list shows them.
const FieldList& servoFields();
// The same columns as the comparison query shows them (fewer display formats).
const FieldList& servoComparFields();
// Columns of Donnees_Mesures.
const FieldList& measurementFields();
// Every table of the database.
const QList<TableDef>& schemaTables();

// A column as CREATE TABLE declares it on an engine: quoted name, type and default.
QString columnDefinition(const FieldDef& field, const Engine& engine = Engine());
// The statements that create the indexes of a table of the schema (none for most tables).
QStringList tableIndexes(const QString& table);
// Creates every table in an empty database, with the column types of its engine (on a server,
// the points' order column too).
void createSchema(Database& database);
// The same inside a transaction that the caller holds.
void createTables(Database& database);
// The tables of the database, whatever they are.
QStringList presentTables(Database& database);
// Throws DatabaseError naming the first missing table or column.
void checkSchema(Database& database);
// The catalogue statement of checkSchema() on a server (which may have it read ahead).
QString serverColumnsSql();

} // namespace kestrova
