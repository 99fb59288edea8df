// What differs between the two engines a database can live on, a SQLite file or a PostgreSQL
// server, kept in one place: column types, the order of the points, ordering of texts, the form a
// value is written in, how a write transaction starts and locks the row it checks.
#pragma once

#include "data/Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kestrova {

enum class EngineKind { SQLite, PostgreSQL };

class Engine {
public:
    explicit Engine(EngineKind kind = EngineKind::SQLite) : m_kind(kind) { }
    EngineKind kind() const { return m_kind; }
    bool isServer() const { return m_kind == EngineKind::PostgreSQL; }
    // The Qt Sql driver.
    QString driverName() const;

    // The column type of a field in CREATE TABLE.
    QString columnType(const FieldDef& field) const;
    // The column that keeps the points of Donnees_Mesures in their order of entry: SQLite's
    // rowid; on the server an identity column of the table, "Ordre", that only orders them.
    QString pointOrderColumn() const;
    // The definition of that column in CREATE TABLE; empty where the engine has it built in.
    QString pointOrderColumnDefinition() const;
    // " ORDER BY ..." over the columns, empty values first on both engines; texts in code-point
    // order on both (false for columns of numbers).
    QString orderBy(const QStringList& columns, bool texts = true) const;
    // One number, a little above a table's row count or near it, found without reading the rows
    // (SQLite's highest rowid, the server's planner estimate); null or 0 when unknown.
    QString rowCountHintSql(const QString& table) const;
    // A statement that reads nothing and fails when the connection does not lead to a database.
    QString probeSql() const;
    // Starts a write transaction: SQLite takes the write lock at once, so that a row read to be
    // checked cannot change before it is written.
    QString beginWrite() const;
    // Appended to a SELECT of the row about to be written: the server locks it until commit.
    QString lockRowClause() const;
    // The form a value is written in (booleans as 0/1 in SQLite, as booleans on the server;
    // dates as ISO text on both).
    QVariant storedValue(const QVariant& value, const FieldDef& field) const;
    // Statements to run after rows with explicit keys were copied into an identity column, so
    // that the next key given by the database follows them.
    QStringList afterKeysCopied(const QString& table, const QString& column) const;

private:
    EngineKind m_kind;
};

} // namespace kestrova
