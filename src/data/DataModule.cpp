/*
 * Holds the program's datasets on one shared database connection and opens them together, from a
 * file or from a server. The constructor creates them with statements for the default engine;
 * openWith then connects, rewrites the statements for the engine it reached, checks the database
 * and opens the lists, the servo list last. From then on the current servo drives the rest: a
 * change of row first sends reads ahead on a server, then moves the three measurement lists
 * through their links, then calls the page's hook. That order rests on the order of the
 * connections made in the constructor.
 */
#include "data/DataModule.h"

#include "common/Messages.h"
#include "data/BackgroundQuickCheck.h"
#include "data/DetailLink.h"
#include "data/LibPq.h"
#include "data/Schema.h"
#include "data/ServerRows.h"
#include "data/ServoListColumns.h"
#include "data/StartupChecks.h"

#include <QDir>
#include <QScopeGuard>

namespace kestrova {
namespace {

// Used both for the ORDER BY text and for the sort in memory, so the two give the same order.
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
    // The order column appears both as the first field and as the last sort key. As the WHERE
    // clause fixes "Id" and "V1", it alone decides the order of the rows.
    const QString order = Database::quote(engine.pointOrderColumn());
    return QStringLiteral(
        "SELECT %1, %2 FROM \"Donnees_Mesures\" WHERE \"Id\" = ? AND \"V1\" = ? ORDER BY \"Id\", \"V1\", %1")
        .arg(order, columnList(measurementFields()));
}

enum class Order { None, Text, Number };

// The engine writes the ORDER BY, told whether the column is to be ordered as text; with
// Order::None the engine is not consulted and the rows come as the database gives them.
QString lookupSql(const QString& column, const QString& table, const Engine& engine, Order order = Order::Text)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(Database::quote(column), Database::quote(table))
        + (order == Order::None ? QString() : engine.orderBy({column}, order == Order::Text));
}

} // namespace

DataModule::DataModule(QObject* parent) : QObject(parent)
{
    m_ADOConnectionServos = new Database;
    // The datasets are children of this object, which frees them; the connection has no parent and
    // is deleted in the destructor.
    auto make = [this](const QString& name, const QString& sql) {
        auto* dataset = new Dataset(name, m_ADOConnectionServos, this);
        dataset->setSql(sql);
        return dataset;
    };
    m_ADOQueryFiltre = make("ADOQueryFiltre", servoListSql(Mode::Consultation, Engine()));
    m_ADOQueryFiltre->setWriteTable("Donnees_Servos", "Id");
    m_ADOQueryFiltre->setFieldDefs(servoFields());
    m_ADOQueryFiltre->setRecordName(QStringLiteral("ce servo"));
    m_ADOTableV1 = make("ADOTableV1", measurementSql(Engine()));
    m_ADOTableV2 = make("ADOTableV2", measurementSql(Engine()));
    m_ADOTableV3 = make("ADOTableV3", measurementSql(Engine()));
    for (Dataset* list : {m_ADOTableV1, m_ADOTableV2, m_ADOTableV3}) {
        list->setWriteTable("Donnees_Mesures", Engine().pointOrderColumn(), true);
        list->setRecordName(QStringLiteral("ce point de mesure"));
        // One null for each mark of the statement. In SQL a comparison with null matches no row,
        // so the lists stay empty until a link gives them a servo.
        list->setParameters({QVariant(), QVariant()});
        list->setFieldDefs(measurementFields());
    }
    // The set-3 list shows its current without thousands blank.
    FieldList set3 = measurementFields();
    // Changed on a copy of the definitions, so the lists of sets 1 and 2 keep the usual format.
    for (FieldDef& def : set3) {
        if (def.name == "Conso")
            def.displayFormat = "0";
    }
    m_ADOTableV3->setFieldDefs(set3);
    m_ADOQueryFabriquant = make("ADOQueryFabriquant", QString());
    m_ADOQueryPignons = make("ADOQueryPignons", QString());
    m_ADOQueryCommande = make("ADOQueryCommande", QString());
    m_ADOQueryRlts = make("ADOQueryRlts", QString());
    m_ADOQueryTesteur = make("ADOQueryTesteur", lookupSql("Testeur", "Testeurs", Engine(), Order::None));
    m_ADOQueryVersion = make("ADOQueryVersion", "SELECT \"NumVersion\", \"DateVersion\" FROM \"Version\"");
    m_ADOQueryVersion->setFieldDefs(
        {{"NumVersion", FieldKind::Text, 255, {}, {}}, {"DateVersion", FieldKind::DateTime, 0, {}, {}}});
    m_ADOQueryCompar = make("ADOQueryCompar", "SELECT * FROM \"Donnees_Servos\" WHERE \"Id\" = ?");
    m_ADOQueryCompar->setParameters({QVariant()});
    m_ADOQueryCompar->setFieldDefs(servoComparFields());

    // Gives the four lookup datasets created with an empty statement their SQL, so it has to come
    // after their creation.
    useEngine(Engine());

    // Before the detail lists follow the move (connected after this), so that they find their
    // rows read ahead.
    connect(m_ADOQueryFiltre, &Dataset::currentChanged, this, [this] {
        // Held back while openWith opens the other lists, which would otherwise mix these reads
        // with the batch already sent.
        if (!m_opening)
            readAheadAroundCurrent();
    });
    m_links[0] = std::make_unique<DetailLink>(
        *m_ADOQueryFiltre, *m_ADOTableV1, QStringList{"Id", "V1"}, QStringList{"Id", "V1"});
    // The servo's column changes from link to link but the measurements' does not: a servo with
    // "Id" 12 and "V2" 6 fills this list with the points whose "Id" is 12 and "V1" is 6.
    m_links[1] = std::make_unique<DetailLink>(
        *m_ADOQueryFiltre, *m_ADOTableV2, QStringList{"Id", "V2"}, QStringList{"Id", "V1"});
    m_links[2] = std::make_unique<DetailLink>(
        *m_ADOQueryFiltre, *m_ADOTableV3, QStringList{"Id", "V3"}, QStringList{"Id", "V1"});

    // Connected after the links, and Qt calls slots in the order of connection, so the hook finds
    // the detail lists already moved to the new servo. It may be unset.
    auto hook = [this] {
        if (DataSourceFiltreDataChange)
            DataSourceFiltreDataChange();
    };
    connect(m_ADOQueryFiltre, &Dataset::currentChanged, this, hook);
    connect(m_ADOQueryFiltre, &Dataset::fieldChanged, this, hook);
}

// The quick check goes first, which interrupts its thread and waits for it. The links follow while
// the datasets they refer to still exist.
DataModule::~DataModule()
{
    m_quickCheck.reset();
    for (auto& link : m_links)
        link.reset();
    delete m_ADOConnectionServos;
}

// Update mode lists all servos, including those whose "Voir" is not true. Without ordered, the
// caller has to sort the rows itself, as openWith does.
QString DataModule::servoListSql(Mode mode, const Engine& engine, bool ordered)
{
    return QStringLiteral("SELECT * FROM \"Donnees_Servos\"")
        + (mode == Mode::Update ? QString() : QStringLiteral(" WHERE \"Voir\" = true"))
        + (ordered ? engine.orderBy(kServoListOrder) : QString());
}

// Rewrites only the statements that depend on the engine; the testers, version and comparison
// statements are the same everywhere, and openWith sets the servo list's. Call it before the lists
// are opened.
void DataModule::useEngine(const Engine& engine)
{
    for (Dataset* list : {m_ADOTableV1, m_ADOTableV2, m_ADOTableV3}) {
        list->setSql(measurementSql(engine));
        list->setWriteTable("Donnees_Mesures", engine.pointOrderColumn(), true);
    }
    m_ADOQueryFabriquant->setSql(lookupSql("Fabriquant", "Fabriquants", engine));
    m_ADOQueryPignons->setSql(lookupSql("Pignons", "Pignons", engine));
    m_ADOQueryCommande->setSql(lookupSql("Commande", "Commande", engine));
    m_ADOQueryRlts->setSql(lookupSql("Roulements", "Roulements", engine, Order::Number));
}

// Takes 1 to 3; any other number gives the third list.
Dataset& DataModule::measurementList(int n)
{
    return n == 1 ? *m_ADOTableV1 : (n == 2 ? *m_ADOTableV2 : *m_ADOTableV3);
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
    openWith([&] { m_ADOConnectionServos->open(path, mode == Mode::Consultation); }, mode, path);
}

void DataModule::openServer(const QString& serverUrl, Mode mode)
{
    // The empty path marks a server: there is no file to examine, so openWith starts no background
    // check.
    openWith([&] { m_ADOConnectionServos->openServer(ServerAddress::parse(serverUrl), mode == Mode::Consultation); },
        mode, QString());
}

// Everything tied to the old database is dropped before connect runs, the background check first
// since it reads the old file. When connect throws, the old database is therefore closed already.
void DataModule::openWith(const std::function<void()>& connect, Mode mode, const QString& path)
{
    m_quickCheck.reset();
    m_fileProblems.clear();
    m_ADOConnectionServos->close();
    m_ADOQueryFiltre->close();
    m_ADOQueryCompar->close();
    connect();
    // The host libpq reached: the address's, else its environment's or its default.
    PGconn* server = m_ADOConnectionServos->serverHandle();
    // The handle is null for a file, which ends the test before libpq is asked anything.
    m_clearTextToAnotherMachine = server && libpq().sslInUse(server) == 0
        && !ServerAddress::isLocalHost(QString::fromUtf8(libpq().host(server)));
    // Told once for a server, not at each reopening; only the last name is kept, so going to
    // another such server and back tells it again.
    if (m_clearTextToAnotherMachine && m_clearTextToldFor != m_ADOConnectionServos->displayName()) {
        m_clearTextToldFor = m_ADOConnectionServos->displayName();
        messages().information(
            QStringLiteral("La connexion au serveur « %1 » n'est pas chiffrée : les données et le mot de passe "
                           "circulent en clair sur le réseau. Pour chiffrer la connexion et vérifier le serveur, "
                           "ajoutez le paramètre sslmode=verify-full à l'adresse.")
                .arg(m_clearTextToldFor));
    }
    // Has to come after connect, which decides the engine, and before the batch below, which takes
    // its statements from the datasets.
    useEngine(m_ADOConnectionServos->engine());
    // The list is put in order in memory: SQLite's sorter, and the server's, would copy every
    // whole row (memos included) to temporary files first.
    const Engine& engine = m_ADOConnectionServos->engine();
    m_ADOQueryFiltre->setSql(servoListSql(mode, engine, false));
    m_ADOQueryFiltre->setLoadOrder(kServoListOrder, engine.orderBy(kServoListOrder));
    // Only read, the list on a server comes with the fields it shows; the others when first used.
    const bool fieldsFirst = mode == Mode::Consultation && engine.isServer();
    m_ADOQueryFiltre->setFieldsFirst(fieldsFirst ? servoListFieldsFirst() : QStringList());
    // Every list but the servos' one.
    const QList<Dataset*> datasets = {m_ADOQueryCommande, m_ADOQueryCompar, m_ADOQueryFabriquant, m_ADOQueryPignons,
        m_ADOQueryRlts, m_ADOQueryTesteur, m_ADOQueryVersion, m_ADOTableV1, m_ADOTableV2, m_ADOTableV3};
    // On a server the checks' reads and the other lists' go in one batch, in the order they are
    // read; the servo list follows it as a COPY, whose rows are cheaper to take than a result each.
    QList<std::pair<QString, QVariantList>> queries = {{serverColumnsSql(), {}}, {duplicateServoIdsSql(engine), {}}};
    // The loop that opens the datasets goes through this same list, which keeps the reads in the
    // order of the batch; a dataset added to one must not be left out of the other.
    for (const Dataset* dataset : datasets)
        queries.append({dataset->sql(), dataset->parameters()});
    // The servo list's size, for its store to be made once, and its fields.
    queries.append({engine.rowCountHintSql(QStringLiteral("Donnees_Servos")), {}});
    if (fieldsFirst)
        queries.append({m_ADOQueryFiltre->fieldsSql(), m_ADOQueryFiltre->parameters()});
    m_ADOConnectionServos->readAhead(queries);
    checkSchema(*m_ADOConnectionServos);
    m_fileProblems = checkDatabaseHealth(*m_ADOConnectionServos, path, mode == Mode::Update);
    m_opening = true;
    // Clears the flag when a dataset throws as it opens; otherwise reading ahead would stay
    // switched off for good. The normal path clears it by hand below, since the servo list must
    // open with the flag down.
    const auto opened = qScopeGuard([this] { m_opening = false; });
    for (Dataset* dataset : datasets)
        dataset->open();
    m_opening = false;
    // Record numbers start at 1, so -1 matches no row and the first row of the new list is not
    // taken for one already read ahead.
    m_aroundRow = -1;
    // The servo list last: as it opens, the reads of its current row go ahead (on a server) before
    // the detail lists and the page ask for them.
    m_ADOQueryFiltre->open();
    // Does nothing when opening the list has already announced its current row; otherwise the
    // reads are sent here, before the links ask for them.
    readAheadAroundCurrent();
    for (auto& link : m_links)
        link->follow();
    // Started last, once the lists are loaded, and only for a file opened in consultation.
    if (mode == Mode::Consultation && !path.isEmpty())
        m_quickCheck = std::make_unique<BackgroundQuickCheck>(path);
}

QString DataModule::databaseLine() const
{
    if (!m_ADOConnectionServos->engine().isServer())
        return QString();
    QString line = QStringLiteral("Base de données : %1").arg(m_ADOConnectionServos->displayName());
    if (m_clearTextToAnotherMachine)
        line += QStringLiteral(" (connexion non chiffrée)");
    return line;
}

void DataModule::closeAll()
{
    m_quickCheck.reset();
    m_fileProblems.clear();
    m_ADOConnectionServos->close();
    for (Dataset* dataset : {m_ADOQueryFiltre, m_ADOTableV1, m_ADOTableV2, m_ADOTableV3, m_ADOQueryCompar})
        dataset->close();
}

// Waits for the background check when one was started, which can take a while on a large file;
// otherwise returns at once what was found on opening.
QStringList DataModule::finishChecks()
{
    return m_quickCheck ? m_quickCheck->finish() : m_fileProblems;
}

// Sends in one batch the reads that the current servo and its two neighbours will need, so that
// stepping to the next or previous one does not wait for the server. A file needs none of this.
void DataModule::readAheadAroundCurrent()
{
    Dataset& list = *m_ADOQueryFiltre;
    // The generation is compared along with the row, because after a reload the same record number
    // can stand for another servo.
    if (!m_ADOConnectionServos->engine().isServer() || !list.isOpen() || list.isEmpty()
        || (list.recNo() == m_aroundRow && list.generation() == m_aroundGeneration))
        return;
    m_aroundRow = list.recNo();
    m_aroundGeneration = list.generation();
    const int idField = list.fieldIndex(QStringLiteral("Id"));
    QList<std::pair<QString, QVariantList>> queries;
    // The current row comes first, being needed at once. On row 1 of 3 this gives rows 1 and 2, as
    // row 0 is skipped below.
    for (int rec : {list.recNo(), list.recNo() + 1, list.recNo() - 1}) {
        if (rec < 1 || rec > list.recordCount())
            continue;
        const RowView row = list.rowAt(rec);
        // Uses the statement and the pair of values that the links will give the lists, so that
        // what was read ahead answers their requests.
        for (int n = 1; n <= 3; ++n)
            queries.append({measurementList(n).sql(),
                {row.value(idField), row.value(list.fieldIndex(QStringLiteral("V%1").arg(n)))}});
        if (auto memos = list.deferredRead(rec))
            queries.append(*memos);
    }
    m_ADOConnectionServos->readAhead(queries);
}

// Sends the reads of several servos together; readCompar then asks for them one by one, with the
// same statement and the same single parameter.
void DataModule::readComparAhead(const QList<qint64>& ids)
{
    QList<std::pair<QString, QVariantList>> queries;
    for (qint64 id : ids)
        queries.append({m_ADOQueryCompar->sql(), {id}});
    m_ADOConnectionServos->readAhead(queries);
}

void DataModule::readCompar(qint64 id)
{
    // The new parameter takes effect only when the dataset is opened again, hence the close and
    // open. An id that matches no servo leaves it open and empty.
    m_ADOQueryCompar->setParameters({id});
    m_ADOQueryCompar->close();
    m_ADOQueryCompar->open();
}

} // namespace kestrova
