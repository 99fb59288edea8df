// The data module: the connection to "Tests Servos v31.mdb" and every dataset the program reads
// or writes, with the master/detail links of the three measurement lists.
#pragma once

#include "data/Database.h"
#include "data/Dataset.h"

#include <QObject>
#include <functional>
#include <memory>

namespace kestrova {

class DetailLink;

class DataModule : public QObject {
    Q_OBJECT
public:
    enum class Mode { Consultation, Update };

    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    Database& connection() { return *ADOConnectionServos; }

    // Closes everything, opens the database of the working folder for the mode (read-only in
    // consultation) with the mode's servo query, then every dataset in the start-up order.
    // Throws DatabaseError when the file is missing, is not a database or lacks a table/column.
    void openAll(const QString& folder, Mode mode);
    // Closes the connection, then the servo list, the three measurement lists and the comparison query.
    void closeAll();

    // The measurement list of set n (1..3).
    Dataset& measurementList(int n);

    // Reads one servo by its Id into ADOQueryCompar (no row when the Id does not exist).
    void readCompar(qint64 id);

    // Called on every change of the current servo row or one of its fields.
    std::function<void()> DataSourceFiltreDataChange;

    static QString servoListSql(Mode mode);

    Database* ADOConnectionServos;
    Dataset* ADOQueryFiltre;
    Dataset* ADOTableV1;
    Dataset* ADOTableV2;
    Dataset* ADOTableV3;
    Dataset* ADOQueryFabriquant;
    Dataset* ADOQueryPignons;
    Dataset* ADOQueryCommande;
    Dataset* ADOQueryRlts;
    Dataset* ADOQueryTesteur;
    Dataset* ADOQueryVersion;
    Dataset* ADOQueryCompar;

private:
    std::unique_ptr<DetailLink> m_links[3];
};

} // namespace kestrova
