#include "data/DataModule.h"

#include "data/DetailLink.h"
#include "data/Schema.h"
#include "data/StartupChecks.h"

#include <QDir>

namespace kestrova {
namespace {

const QString kMeasurementSql = QStringLiteral(
    "SELECT rowid, * FROM \"Donnees_Mesures\" WHERE \"Id\" = ? AND \"V1\" = ? ORDER BY \"Id\", \"V1\", rowid");

} // namespace

DataModule::DataModule(QObject* parent) : QObject(parent)
{
    ADOConnectionServos = new Database;
    auto make = [this](const QString& name, const QString& sql) {
        auto* dataset = new Dataset(name, ADOConnectionServos, this);
        dataset->setSql(sql);
        return dataset;
    };
    ADOQueryFiltre = make("ADOQueryFiltre", servoListSql(Mode::Consultation));
    ADOQueryFiltre->setWriteTable("Donnees_Servos", "Id");
    ADOQueryFiltre->setFieldDefs(servoFields());
    ADOTableV1 = make("ADOTableV1", kMeasurementSql);
    ADOTableV2 = make("ADOTableV2", kMeasurementSql);
    ADOTableV3 = make("ADOTableV3", kMeasurementSql);
    for (Dataset* list : {ADOTableV1, ADOTableV2, ADOTableV3}) {
        list->setWriteTable("Donnees_Mesures", "rowid", true);
        list->setParameters({QVariant(), QVariant()});
        list->setFieldDefs(measurementFields());
    }
    // The set-3 list shows its current without thousands blank.
    FieldList set3 = measurementFields();
    for (FieldDef& def : set3) {
        if (def.name == "Conso")
            def.displayFormat = "0";
    }
    ADOTableV3->setFieldDefs(set3);
    ADOQueryFabriquant = make("ADOQueryFabriquant", "SELECT * FROM \"Fabriquants\" ORDER BY \"Fabriquant\"");
    ADOQueryPignons = make("ADOQueryPignons", "SELECT Pignons\nFROM Pignons\nORDER BY Pignons");
    ADOQueryCommande = make("ADOQueryCommande", "SELECT Commande\nFROM Commande\nORDER BY Commande");
    ADOQueryRlts = make("ADOQueryRlts", "SELECT Roulements\nFROM Roulements\nORDER BY Roulements");
    ADOQueryTesteur = make("ADOQueryTesteur", "SELECT Testeur\nFROM Testeurs");
    ADOQueryVersion = make("ADOQueryVersion", "SELECT NumVersion, DateVersion\nFROM Version");
    ADOQueryVersion->setFieldDefs({{"NumVersion", FieldKind::Text, 255, {}, {}}, {"DateVersion", FieldKind::DateTime, 0, {}, {}}});
    ADOQueryCompar = make("ADOQueryCompar", "SELECT * FROM \"Donnees_Servos\" WHERE \"Id\" = ?");
    ADOQueryCompar->setParameters({QVariant()});
    ADOQueryCompar->setFieldDefs(servoComparFields());

    m_links[0] = std::make_unique<DetailLink>(*ADOQueryFiltre, *ADOTableV1, QStringList{"Id", "V1"}, QStringList{"Id", "V1"});
    m_links[1] = std::make_unique<DetailLink>(*ADOQueryFiltre, *ADOTableV2, QStringList{"Id", "V2"}, QStringList{"Id", "V1"});
    m_links[2] = std::make_unique<DetailLink>(*ADOQueryFiltre, *ADOTableV3, QStringList{"Id", "V3"}, QStringList{"Id", "V1"});

    auto hook = [this] {
        if (DataSourceFiltreDataChange)
            DataSourceFiltreDataChange();
    };
    connect(ADOQueryFiltre, &Dataset::currentChanged, this, hook);
    connect(ADOQueryFiltre, &Dataset::fieldChanged, this, hook);
}

DataModule::~DataModule()
{
    for (auto& link : m_links)
        link.reset();
    delete ADOConnectionServos;
}

QString DataModule::servoListSql(Mode mode)
{
    return mode == Mode::Update ? QStringLiteral("SELECT * FROM Donnees_Servos ORDER BY Fabriquant, Servo")
                                : QStringLiteral("SELECT * FROM Donnees_Servos WHERE Voir = true ORDER BY Fabriquant, Servo");
}

Dataset& DataModule::measurementList(int n)
{
    return n == 1 ? *ADOTableV1 : (n == 2 ? *ADOTableV2 : *ADOTableV3);
}

void DataModule::openAll(const QString& folder, Mode mode)
{
    ADOConnectionServos->close();
    ADOQueryFiltre->close();
    ADOQueryCompar->close();
    const QString path = QDir(folder).filePath(kDatabaseFileName);
    ADOConnectionServos->open(path, mode == Mode::Consultation);
    checkSchema(*ADOConnectionServos);
    checkDatabaseHealth(*ADOConnectionServos, path, mode == Mode::Update);
    ADOQueryFiltre->setSql(servoListSql(mode));
    for (Dataset* dataset : {ADOQueryFiltre, ADOQueryCommande, ADOQueryCompar, ADOQueryFabriquant, ADOQueryFiltre,
                             ADOQueryPignons, ADOQueryRlts, ADOQueryTesteur, ADOQueryVersion, ADOTableV1, ADOTableV2,
                             ADOTableV3})
        dataset->open();
    for (auto& link : m_links)
        link->follow();
}

void DataModule::closeAll()
{
    ADOConnectionServos->close();
    for (Dataset* dataset : {ADOQueryFiltre, ADOTableV1, ADOTableV2, ADOTableV3, ADOQueryCompar})
        dataset->close();
}

void DataModule::readCompar(int id)
{
    ADOQueryCompar->setParameters({id});
    ADOQueryCompar->close();
    ADOQueryCompar->open();
}

} // namespace kestrova
