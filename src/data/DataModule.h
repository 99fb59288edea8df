// The data module: the connection to "Tests Servos v31.mdb" and every dataset the program reads
// or writes, with the master/detail links of the three measurement lists.
#pragma once

#include "data/Database.h"
#include "data/Dataset.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kestrova {

class BackgroundQuickCheck;

class DetailLink;

class DataModule : public QObject {
    Q_OBJECT
public:
    enum class Mode { Consultation, Update };

    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // Closes everything, opens the database of the working folder for the mode (read-only in
    // consultation) with the mode's servo query, then every dataset in the start-up order.
    // With a server URL (postgresql://...), the database on that server instead of the file.
    // Throws DatabaseError when the file is missing, is not a database or lacks a table/column.
    void openAll(const QString& folder, Mode mode, const QString& serverUrl = QString());
    // The same with the database at path (a converted copy elsewhere than the working folder).
    void openFile(const QString& path, Mode mode);
    // The same with the database on a server (postgresql://...). Throws DatabaseError when the
    // server refuses the connection or a table/column is missing; AppError for a malformed URL.
    void openServer(const QString& serverUrl, Mode mode);
    // Closes the connection, then the servo list, the three measurement lists and the comparison query.
    void closeAll();
    // In consultation the file's integrity is checked in the background after the opening: waits
    // for that check and tells its finding now (a program about to end, tests). Returns what the
    // file's check found wrong in either mode; empty when the file is sound (or on a server).
    QStringList finishChecks();

    // The database's line for the About page: the server's address, with a mention when the
    // connection to another machine is not encrypted; empty on a file.
    QString databaseLine() const;
    bool isClearTextToAnotherMachine() const { return m_clearTextToAnotherMachine; }

    // The measurement list of set n (1..3).
    Dataset& measurementList(int n);

    // Reads one servo by its Id into ADOQueryCompar (no row when the Id does not exist).
    void readCompar(qint64 id);
    // On a server: the servos about to be read by readCompar, asked for in one round trip.
    void readComparAhead(const QList<qint64>& ids);

    // Called on every change of the current servo row or one of its fields.
    std::function<void()> DataSourceFiltreDataChange;

    // The servo list's query; without its ORDER BY when not ordered (the list then put in order
    // in memory, see Dataset::setLoadOrder).
    static QString servoListSql(Mode mode, const Engine& engine, bool ordered = true);

    // The connection and the datasets under their design names, never null. The module holds
    // them without being made of them: a const module lends them for change too.
    Database& ADOConnectionServos() const { return *m_ADOConnectionServos; }
    Dataset& ADOQueryFiltre() const { return *m_ADOQueryFiltre; }
    Dataset& ADOTableV1() const { return *m_ADOTableV1; }
    Dataset& ADOTableV2() const { return *m_ADOTableV2; }
    Dataset& ADOTableV3() const { return *m_ADOTableV3; }
    Dataset& ADOQueryFabriquant() const { return *m_ADOQueryFabriquant; }
    Dataset& ADOQueryPignons() const { return *m_ADOQueryPignons; }
    Dataset& ADOQueryCommande() const { return *m_ADOQueryCommande; }
    Dataset& ADOQueryRlts() const { return *m_ADOQueryRlts; }
    Dataset& ADOQueryTesteur() const { return *m_ADOQueryTesteur; }
    Dataset& ADOQueryVersion() const { return *m_ADOQueryVersion; }
    Dataset& ADOQueryCompar() const { return *m_ADOQueryCompar; }

private:
    // Closes everything, connects, then checks the schema and the database's health (path: the
    // file, empty on a server) and opens every dataset.
    void openWith(const std::function<void()>& connect, Mode mode, const QString& path);
    // The queries whose text depends on the engine.
    void useEngine(const Engine& engine);
    // On a server: the points and memos of the current servo and of its neighbours in the list,
    // asked for in one batch, so that a move waits for one round trip at most and none when its
    // rows came with the previous move's.
    void readAheadAroundCurrent();

    Database* m_ADOConnectionServos;
    Dataset* m_ADOQueryFiltre;
    Dataset* m_ADOTableV1;
    Dataset* m_ADOTableV2;
    Dataset* m_ADOTableV3;
    Dataset* m_ADOQueryFabriquant;
    Dataset* m_ADOQueryPignons;
    Dataset* m_ADOQueryCommande;
    Dataset* m_ADOQueryRlts;
    Dataset* m_ADOQueryTesteur;
    Dataset* m_ADOQueryVersion;
    Dataset* m_ADOQueryCompar;

    bool m_opening = false;
    // The connection reaches a server on another machine without encryption (TLS): what crosses
    // the network, password included, can be read on the way.
    bool m_clearTextToAnotherMachine = false;
    // The server told about once that its connection is not encrypted.
    QString m_clearTextToldFor;
    // The row whose surroundings were last read ahead (a save on it asks for nothing more).
    int m_aroundRow = -1;
    int m_aroundGeneration = -1;

    std::unique_ptr<DetailLink> m_links[3];
    std::unique_ptr<BackgroundQuickCheck> m_quickCheck;
    QStringList m_fileProblems; // found by the check at the opening (update mode)
};

} // namespace kestrova
