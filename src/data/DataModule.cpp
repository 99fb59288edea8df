#include "data/DataModule.h"

#include "common/Messages.h"
#include "data/BackgroundQuickCheck.h"
#include "data/DetailLink.h"
#include "data/Schema.h"
#include "data/ServerRows.h"
#include "data/StartupChecks.h"

#include <QDir>
#include <QScopeGuard>

#include <libpq-fe.h>

namespace kestrova {
namespace {

const QStringList kServoListOrder = {QStringLiteral("Fabriquant"), QStringLiteral("Servo")};

QString columnList(const FieldList& fields)
{
    QStringList names;
    for (const FieldDef& field : fields)
        names.append(Database::quote(field.name));
    return names.join(", ");
}

// The points of one set in their order of entry, the order column first and hidden.
QString measurementSql(const Engine& engine)
{
    const QString order = Database::quote(engine.pointOrderColumn());
    return QStringLiteral(
        "SELECT %1, %2 FROM \"Donnees_Mesures\" WHERE \"Id\" = ? AND \"V1\" = ? ORDER BY \"Id\", \"V1\", %1")
        .arg(order, columnList(measurementFields()));
}

enum class Order { None, Text, Number };

QString lookupSql(const QString& column, const QString& table, const Engine& engine, Order order = Order::Text)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(Database::quote(column), Database::quote(table))
        + (order == Order::None ? QString() : engine.orderBy({column}, order == Order::Text));
}

} // namespace

DataModule::DataModule(QObject* parent) : QObject(parent)
{
    ADOConnectionServos = new Database;
    auto make = [this](const QString& name, const QString& sql) {
        auto* dataset = new Dataset(name, ADOConnectionServos, this);
        dataset->setSql(sql);
        return dataset;
    };
    ADOQueryFiltre = make("ADOQueryFiltre", servoListSql(Mode::Consultation, Engine()));
    ADOQueryFiltre->setWriteTable("Donnees_Servos", "Id");
    ADOQueryFiltre->setFieldDefs(servoFields());
    ADOQueryFiltre->setRecordName(QStringLiteral("ce servo"));
    ADOTableV1 = make("ADOTableV1", measurementSql(Engine()));
    ADOTableV2 = make("ADOTableV2", measurementSql(Engine()));
    ADOTableV3 = make("ADOTableV3", measurementSql(Engine()));
    for (Dataset* list : {ADOTableV1, ADOTableV2, ADOTableV3}) {
        list->setWriteTable("Donnees_Mesures", Engine().pointOrderColumn(), true);
        list->setRecordName(QStringLiteral("ce point de mesure"));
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
    ADOQueryFabriquant = make("ADOQueryFabriquant", QString());
    ADOQueryPignons = make("ADOQueryPignons", QString());
    ADOQueryCommande = make("ADOQueryCommande", QString());
    ADOQueryRlts = make("ADOQueryRlts", QString());
    ADOQueryTesteur = make("ADOQueryTesteur", lookupSql("Testeur", "Testeurs", Engine(), Order::None));
    ADOQueryVersion = make("ADOQueryVersion", "SELECT \"NumVersion\", \"DateVersion\" FROM \"Version\"");
    ADOQueryVersion->setFieldDefs(
        {{"NumVersion", FieldKind::Text, 255, {}, {}}, {"DateVersion", FieldKind::DateTime, 0, {}, {}}});
    ADOQueryCompar = make("ADOQueryCompar", "SELECT * FROM \"Donnees_Servos\" WHERE \"Id\" = ?");
    ADOQueryCompar->setParameters({QVariant()});
    ADOQueryCompar->setFieldDefs(servoComparFields());

    useEngine(Engine());

    // Before the detail lists follow the move (connected after this), so that they find their
    // rows read ahead.
    connect(ADOQueryFiltre, &Dataset::currentChanged, this, [this] {
        if (!m_opening)
            readAheadAroundCurrent();
    });
    m_links[0]
        = std::make_unique<DetailLink>(*ADOQueryFiltre, *ADOTableV1, QStringList{"Id", "V1"}, QStringList{"Id", "V1"});
    m_links[1]
        = std::make_unique<DetailLink>(*ADOQueryFiltre, *ADOTableV2, QStringList{"Id", "V2"}, QStringList{"Id", "V1"});
    m_links[2]
        = std::make_unique<DetailLink>(*ADOQueryFiltre, *ADOTableV3, QStringList{"Id", "V3"}, QStringList{"Id", "V1"});

    auto hook = [this] {
        if (DataSourceFiltreDataChange)
            DataSourceFiltreDataChange();
    };
    connect(ADOQueryFiltre, &Dataset::currentChanged, this, hook);
    connect(ADOQueryFiltre, &Dataset::fieldChanged, this, hook);
}

DataModule::~DataModule()
{
    m_quickCheck.reset();
    for (auto& link : m_links)
        link.reset();
    delete ADOConnectionServos;
}

QString DataModule::servoListSql(Mode mode, const Engine& engine, bool ordered)
{
    return QStringLiteral("SELECT * FROM \"Donnees_Servos\"")
        + (mode == Mode::Update ? QString() : QStringLiteral(" WHERE \"Voir\" = true"))
        + (ordered ? engine.orderBy(kServoListOrder) : QString());
}

void DataModule::useEngine(const Engine& engine)
{
    for (Dataset* list : {ADOTableV1, ADOTableV2, ADOTableV3}) {
        list->setSql(measurementSql(engine));
        list->setWriteTable("Donnees_Mesures", engine.pointOrderColumn(), true);
    }
    ADOQueryFabriquant->setSql(lookupSql("Fabriquant", "Fabriquants", engine));
    ADOQueryPignons->setSql(lookupSql("Pignons", "Pignons", engine));
    ADOQueryCommande->setSql(lookupSql("Commande", "Commande", engine));
    ADOQueryRlts->setSql(lookupSql("Roulements", "Roulements", engine, Order::Number));
}

Dataset& DataModule::measurementList(int n)
{
    return n == 1 ? *ADOTableV1 : (n == 2 ? *ADOTableV2 : *ADOTableV3);
}

void DataModule::openAll(const QString& folder, Mode mode, const QString& serverUrl)
{
    if (serverUrl.isEmpty())
        openFile(QDir(folder).filePath(kDatabaseFileName), mode);
    else
        openServer(serverUrl, mode);
}

void DataModule::openFile(const QString& path, Mode mode)
{
    openWith([&] { ADOConnectionServos->open(path, mode == Mode::Consultation); }, mode, path);
}

void DataModule::openServer(const QString& serverUrl, Mode mode)
{
    openWith([&] { ADOConnectionServos->openServer(ServerAddress::parse(serverUrl), mode == Mode::Consultation); },
        mode, QString());
}

void DataModule::openWith(const std::function<void()>& connect, Mode mode, const QString& path)
{
    m_quickCheck.reset();
    m_fileProblems.clear();
    ADOConnectionServos->close();
    ADOQueryFiltre->close();
    ADOQueryCompar->close();
    connect();
    // The host libpq reached: the address's, else its environment's or its default.
    PGconn* server = serverConnection(ADOConnectionServos->handle());
    m_clearTextToAnotherMachine
        = server && PQsslInUse(server) == 0 && !ServerAddress::isLocalHost(QString::fromUtf8(PQhost(server)));
    if (m_clearTextToAnotherMachine && m_clearTextToldFor != ADOConnectionServos->displayName()) {
        m_clearTextToldFor = ADOConnectionServos->displayName();
        messages().information(
            QStringLiteral("La connexion au serveur « %1 » n'est pas chiffrée : les données et le mot de passe "
                           "circulent en clair sur le réseau. Pour chiffrer la connexion et vérifier le serveur, "
                           "ajoutez le paramètre sslmode=verify-full à l'adresse.")
                .arg(m_clearTextToldFor));
    }
    checkSchema(*ADOConnectionServos);
    m_fileProblems = checkDatabaseHealth(*ADOConnectionServos, path, mode == Mode::Update);
    useEngine(ADOConnectionServos->engine());
    // The list is put in order in memory: SQLite's sorter, and the server's, would copy every
    // whole row (memos included) to temporary files first.
    const Engine& engine = ADOConnectionServos->engine();
    ADOQueryFiltre->setSql(servoListSql(mode, engine, false));
    ADOQueryFiltre->setLoadOrder(kServoListOrder, engine.orderBy(kServoListOrder));
    const QList<Dataset*> datasets = {ADOQueryFiltre, ADOQueryCommande, ADOQueryCompar, ADOQueryFabriquant,
        ADOQueryPignons, ADOQueryRlts, ADOQueryTesteur, ADOQueryVersion, ADOTableV1, ADOTableV2, ADOTableV3};
    QList<std::pair<QString, QVariantList>> queries;
    for (const Dataset* dataset : datasets)
        queries.append({dataset->sql(), dataset->parameters()});
    ADOConnectionServos->readAhead(queries);
    m_opening = true;
    const auto opened = qScopeGuard([this] { m_opening = false; });
    for (Dataset* dataset : datasets)
        dataset->open();
    m_opening = false;
    m_aroundRow = -1;
    readAheadAroundCurrent();
    for (auto& link : m_links)
        link->follow();
    if (mode == Mode::Consultation && !path.isEmpty())
        m_quickCheck = std::make_unique<BackgroundQuickCheck>(path);
}

QString DataModule::databaseLine() const
{
    if (!ADOConnectionServos->engine().isServer())
        return QString();
    QString line = QStringLiteral("Base de données : %1").arg(ADOConnectionServos->displayName());
    if (m_clearTextToAnotherMachine)
        line += QStringLiteral(" (connexion non chiffrée)");
    return line;
}

void DataModule::closeAll()
{
    m_quickCheck.reset();
    m_fileProblems.clear();
    ADOConnectionServos->close();
    for (Dataset* dataset : {ADOQueryFiltre, ADOTableV1, ADOTableV2, ADOTableV3, ADOQueryCompar})
        dataset->close();
}

QStringList DataModule::finishChecks()
{
    return m_quickCheck ? m_quickCheck->finish() : m_fileProblems;
}

void DataModule::readAheadAroundCurrent()
{
    Dataset& list = *ADOQueryFiltre;
    if (!ADOConnectionServos->engine().isServer() || !list.isOpen() || list.isEmpty()
        || (list.recNo() == m_aroundRow && list.generation() == m_aroundGeneration))
        return;
    m_aroundRow = list.recNo();
    m_aroundGeneration = list.generation();
    const int idField = list.fieldIndex(QStringLiteral("Id"));
    QList<std::pair<QString, QVariantList>> queries;
    for (int rec : {list.recNo(), list.recNo() + 1, list.recNo() - 1}) {
        if (rec < 1 || rec > list.recordCount())
            continue;
        const RowView row = list.rowAt(rec);
        for (int n = 1; n <= 3; ++n)
            queries.append({measurementList(n).sql(),
                {row.value(idField), row.value(list.fieldIndex(QStringLiteral("V%1").arg(n)))}});
        if (auto memos = list.deferredRead(rec))
            queries.append(*memos);
    }
    ADOConnectionServos->readAhead(queries);
}

void DataModule::readComparAhead(const QList<qint64>& ids)
{
    QList<std::pair<QString, QVariantList>> queries;
    for (qint64 id : ids)
        queries.append({ADOQueryCompar->sql(), {id}});
    ADOConnectionServos->readAhead(queries);
}

void DataModule::readCompar(qint64 id)
{
    ADOQueryCompar->setParameters({id});
    ADOQueryCompar->close();
    ADOQueryCompar->open();
}

} // namespace kestrova
