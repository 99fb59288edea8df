// The tables and columns of "Tests Servos v31.mdb": names, kinds, display formats and defaults,
// the creation of an empty database and the check that a file holds every table and column.
#pragma once

#include "data/Field.h"

#include <QStringList>

namespace kestrova {

class Database;

inline const QString kDatabaseFileName = QStringLiteral("Tests Servos v31.mdb");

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

// A column as CREATE TABLE declares it: quoted name, type and default.
QString columnDefinition(const FieldDef& field);
// The statements that create the indexes of a table of the schema (none for most tables).
QStringList tableIndexes(const QString& table);
// Creates every table in an empty database.
void createSchema(Database& database);
// Throws DatabaseError naming the first missing table or column.
void checkSchema(Database& database);

} // namespace kestrova
