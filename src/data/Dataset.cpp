#include "data/Dataset.h"

#include "common/DateText.h"
#include "common/Errors.h"
#include "common/NumberFormat.h"
#include "common/TypedText.h"
#include "data/Database.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kestrova {
namespace {

const QVariant kNull;

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

QVariant storedValue(const QVariant& value, const FieldDef& def)
{
    if (value.isNull())
        return value;
    switch (def.kind) {
    case FieldKind::Bool: return value.toBool() ? 1 : 0;
    case FieldKind::DateTime: return value.toDateTime().toString(Qt::ISODate);
    default: return value;
    }
}

// An UPDATE or DELETE aims at one row by its key: changing none (a row without key) or several
// (a key shared by several rows) means a damaged table. The write is refused, so the caller's
// transaction rolls back and what was typed stays in the edit buffer.
void requireOneRowChanged(const QSqlQuery& query, const QString& table, const QString& keyColumn, const QVariant& key)
{
    const int changed = query.numRowsAffected();
    if (changed == 1)
        return;
    const QString keyText = key.isNull() ? QStringLiteral("vide") : key.toString();
    const QString found = changed == 0 ? QStringLiteral("aucune ligne ne porte")
                                       : QStringLiteral("%1 lignes portent").arg(changed);
    throw DatabaseError(QStringLiteral("Enregistrement refusé : dans la table %1, %2 la clé %3 = %4 au lieu d'une seule ; "
                                       "la table est endommagée. Rien n'a été écrit ; réparez la table avec un outil SQLite.")
                            .arg(table, found, keyColumn, keyText));
}

} // namespace

Dataset::Dataset(const QString& name, Database* database, QObject* parent) : QObject(parent), m_database(database)
{
    setObjectName(name);
}

void Dataset::setSql(const QString& sql) { m_sql = sql; }
void Dataset::setParameters(const QVariantList& parameters) { m_parameters = parameters; }

void Dataset::setWriteTable(const QString& table, const QString& keyColumn, bool hiddenKey)
{
    m_writeTable = table;
    m_keyColumn = keyColumn;
    m_hiddenKey = hiddenKey;
}

void Dataset::setFieldDefs(const FieldList& fields)
{
    m_defs = fields;
    m_defIndex.clear();
    for (int i = 0; i < m_defs.size(); ++i)
        m_defIndex.insert(m_defs[i].name.toLower(), i);
}

// --- open and close -------------------------------------------------------------------------------

void Dataset::fetch()
{
    QSqlQuery query = m_database->exec(m_sql, m_parameters);
    const QSqlRecord record = query.record();
    const int first = m_hiddenKey ? 1 : 0;
    m_fieldNames.clear();
    m_fieldIndex.clear();
    QList<const FieldDef*> defs;
    for (int c = first; c < record.count(); ++c) {
        const QString name = record.fieldName(c);
        m_fieldIndex.insert(name.toLower(), int(m_fieldNames.size()));
        m_fieldNames.append(name);
        const auto it = m_defIndex.constFind(name.toLower());
        defs.append(it == m_defIndex.constEnd() ? nullptr : &m_defs[*it]);
    }
    m_rows.clear();
    m_keys.clear();
    const int columns = int(m_fieldNames.size());
    while (query.next()) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            QVariant v = query.value(c + first);
            row.append(defs[c] ? convertForField(*defs[c], v) : v);
        }
        m_rows.append(std::move(row));
        if (m_hiddenKey)
            m_keys.append(query.value(0));
    }
}

void Dataset::open()
{
    if (isOpen())
        return;
    fetch();
    m_state = State::Browse;
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    Q_EMIT stateChanged();
    Q_EMIT currentChanged();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    ++m_generation;
    m_rows.clear();
    m_keys.clear();
    m_visible.clear();
    m_current = -1;
    m_buffer.clear();
    m_modified = false;
    Q_EMIT stateChanged();
}

void Dataset::requery()
{
    if (!isOpen())
        return open();
    if (isEditing())
        cancel();
    Q_EMIT aboutToMove();
    const int snap = snapshotIndex();
    QVariant key;
    if (snap >= 0)
        key = m_hiddenKey ? m_keys[snap] : value(m_keyColumn);
    fetch();
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    if (key.isValid() && !key.isNull()) {
        const int keyIndex = m_hiddenKey ? -1 : fieldIndex(m_keyColumn);
        for (int i = 0; i < m_visible.size(); ++i) {
            const int s = m_visible[i];
            const QVariant k = m_hiddenKey ? m_keys[s] : (keyIndex >= 0 ? m_rows[s][keyIndex] : QVariant());
            if (k == key) {
                m_current = i;
                break;
            }
        }
    }
    Q_EMIT currentChanged();
}

// --- navigation ----------------------------------------------------------------------------------------

int Dataset::recordCount() const { return int(m_visible.size()); }

int Dataset::recNo() const
{
    if (m_state == State::Insert)
        return -1;
    return m_current + 1;
}

int Dataset::snapshotIndex() const
{
    return (m_current >= 0 && m_current < m_visible.size()) ? m_visible[m_current] : -1;
}

void Dataset::setCurrent(int visibleIndex)
{
    if (!isOpen() || m_visible.isEmpty())
        return;
    visibleIndex = std::clamp(visibleIndex, 0, int(m_visible.size()) - 1);
    if (visibleIndex == m_current && !isEditing())
        return;
    Q_EMIT aboutToMove();
    if (isEditing())
        settle();
    if (visibleIndex == m_current)
        return;
    m_current = visibleIndex;
    Q_EMIT currentChanged();
}

void Dataset::moveTo(int recNo) { setCurrent(recNo - 1); }
void Dataset::first() { setCurrent(0); }
void Dataset::last() { setCurrent(int(m_visible.size()) - 1); }
void Dataset::next() { setCurrent(m_current + 1); }
void Dataset::prior() { setCurrent(m_current - 1); }
bool Dataset::atFirst() const { return m_current <= 0; }
bool Dataset::atLast() const { return m_current >= m_visible.size() - 1; }

// --- fields ----------------------------------------------------------------------------------------------

int Dataset::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

FieldDef Dataset::fieldDef(const QString& name) const
{
    const auto it = m_defIndex.constFind(name.toLower());
    if (it != m_defIndex.constEnd())
        return m_defs[*it];
    FieldDef general;
    general.name = name;
    general.kind = FieldKind::Text;
    return general;
}

QVariant Dataset::value(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        return kNull;
    if (isEditing())
        return m_buffer.value(index);
    const int snap = snapshotIndex();
    return snap >= 0 ? m_rows[snap][index] : kNull;
}

double Dataset::number(const QString& name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Dataset::flag(const QString& name) const
{
    const QVariant v = value(name);
    return !v.isNull() && v.toBool();
}

QString Dataset::displayText(const QVariant& value, const FieldDef& def, bool forEditing)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const QLocale locale;
    switch (def.kind) {
    case FieldKind::Text:
    case FieldKind::Memo: return value.toString();
    case FieldKind::Integer:
    case FieldKind::AutoInc: return QString::number(value.toLongLong());
    case FieldKind::Bool: return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case FieldKind::Currency:
        return forEditing ? formatCurrencyPlain(value.toDouble(), locale) : formatCurrency(value.toDouble(), locale);
    case FieldKind::DateTime: return dateTimeText(value.toDateTime(), locale);
    case FieldKind::Float:
        if (!def.displayFormat.isEmpty())
            return formatPattern(value.toDouble(), def.displayFormat, locale);
        {
            QString general = QString::number(value.toDouble(), 'g', 15);
            general.replace(u'.', locale.decimalPoint());
            return general;
        }
    }
    return value.toString();
}

QString Dataset::text(const QString& name) const { return displayText(value(name), fieldDef(name)); }
QString Dataset::editText(const QString& name) const { return displayText(value(name), fieldDef(name), true); }

const Dataset::Row& Dataset::rowAt(int recNo) const
{
    static const Row empty;
    if (recNo < 1 || recNo > m_visible.size())
        return empty;
    return m_rows[m_visible[recNo - 1]];
}

// --- filter ------------------------------------------------------------------------------------------------

void Dataset::rebuildVisible()
{
    ++m_generation;
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_filter || m_filter(m_rows[i]))
            m_visible.append(i);
    }
}

void Dataset::setFilter(Predicate predicate)
{
    if (isEditing())
        settle();
    Q_EMIT aboutToMove();
    m_filter = std::move(predicate);
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    Q_EMIT currentChanged();
}

void Dataset::clearFilter() { setFilter({}); }

// --- editing ---------------------------------------------------------------------------------------------------

QVariant Dataset::convertForField(const FieldDef& def, const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (def.kind) {
    case FieldKind::Bool: return value.toBool();
    case FieldKind::Integer:
    case FieldKind::AutoInc: return value.toLongLong();
    case FieldKind::Float:
    case FieldKind::Currency: return value.toDouble();
    case FieldKind::DateTime:
        return value.typeId() == QMetaType::QDateTime ? value : QVariant(QDateTime::fromString(value.toString(), Qt::ISODate));
    case FieldKind::Text:
    case FieldKind::Memo: return value.toString();
    }
    return value;
}

void Dataset::ensureEditing(const char* what) const
{
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1 : l'enregistrement courant n'est pas en cours de modification.")
                                .arg(QString::fromUtf8(what)));
}

void Dataset::edit()
{
    if (isEditing())
        return;
    const int snap = snapshotIndex();
    if (snap < 0)
        throw DatabaseError(QStringLiteral("Aucun enregistrement à modifier dans %1.").arg(name()));
    m_buffer = m_rows[snap];
    m_modified = false;
    m_changedFields.clear();
    m_state = State::Edit;
    Q_EMIT stateChanged();
}

void Dataset::append()
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1 n'est pas ouvert.").arg(name()));
    if (isEditing())
        settle();
    Q_EMIT aboutToMove();
    m_beforeInsert = m_current;
    m_buffer = Row(m_fieldNames.size());
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        const FieldDef def = fieldDef(m_fieldNames[i]);
        if (!def.sqlDefault.isEmpty())
            m_buffer[i] = convertForField(def, def.sqlDefault.toInt());
    }
    m_state = State::Insert;
    ++m_generation;
    m_changedFields.clear();
    if (m_newRowHook)
        m_newRowHook(*this);
    m_modified = false;
    Q_EMIT stateChanged();
    Q_EMIT currentChanged();
}

void Dataset::setValue(const QString& fieldName, const QVariant& newValue)
{
    ensureEditing("Modification");
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Champ inconnu : %1").arg(fieldName));
    const QVariant converted = convertForField(fieldDef(fieldName), newValue);
    if (sameValue(m_buffer[index], converted))
        return;
    m_buffer[index] = converted;
    m_modified = true;
    m_changedFields.insert(index);
    Q_EMIT fieldChanged(m_fieldNames[index]);
}

void Dataset::setText(const QString& fieldName, const QString& typed)
{
    const FieldDef def = fieldDef(fieldName);
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() && def.kind != FieldKind::Text && def.kind != FieldKind::Memo)
        return setValue(fieldName, QVariant());
    switch (def.kind) {
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Integer: {
        QString cleaned = trimmed;
        cleaned.remove(QChar(0x20AC)).remove(QStringLiteral("EUR"));
        double number = 0;
        if (!parseNumber(cleaned, number))
            throw AppError(QStringLiteral("« %1 » n'est pas un nombre valide pour le champ %2.").arg(typed, fieldName));
        if (def.kind == FieldKind::Integer && (number != std::floor(number) || number < 0 || number > 65535))
            throw AppError(QStringLiteral("« %1 » n'est pas un nombre entier valide pour le champ %2.").arg(typed, fieldName));
        return setValue(fieldName, number);
    }
    case FieldKind::DateTime: {
        const QLocale locale;
        QDateTime moment = locale.toDateTime(trimmed, QLocale::ShortFormat);
        if (!moment.isValid()) {
            const QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
            if (date.isValid())
                moment = QDateTime(date, QTime(0, 0));
            else if (const auto written = parseDateText(trimmed))
                moment = *written;
        }
        if (!moment.isValid())
            throw AppError(QStringLiteral("« %1 » n'est pas une date valide.").arg(typed));
        return setValue(fieldName, moment);
    }
    case FieldKind::Bool: {
        const std::optional<bool> on = parseYesNo(trimmed);
        if (!on)
            throw AppError(QStringLiteral("« %1 » n'est ni vrai ni faux.").arg(typed));
        return setValue(fieldName, *on);
    }
    case FieldKind::AutoInc:
        throw AppError(QStringLiteral("Le champ %1 est attribué par la base de données.").arg(fieldName));
    case FieldKind::Text:
    case FieldKind::Memo:
        if (def.size > 0 && typed.size() > def.size)
            throw AppError(QStringLiteral("Le champ %1 accepte au plus %2 caractères.").arg(fieldName).arg(def.size));
        return setValue(fieldName, typed);
    }
}

void Dataset::post()
{
    if (!isEditing())
        return;
    Q_EMIT aboutToMove();
    if (m_writeTable.isEmpty())
        throw DatabaseError(QStringLiteral("%1 ne peut pas être modifié.").arg(name()));
    const int keyIndex = m_hiddenKey ? -1 : fieldIndex(m_keyColumn);
    if (m_state == State::Edit) {
        if (m_modified) {
            const int snap = snapshotIndex();
            const QVariant key = m_hiddenKey ? m_keys[snap] : m_rows[snap][keyIndex];
            QStringList assignments;
            QVariantList values;
            for (int index : std::as_const(m_changedFields)) {
                assignments.append(Database::quote(m_fieldNames[index]) + QStringLiteral(" = ?"));
                values.append(storedValue(m_buffer[index], fieldDef(m_fieldNames[index])));
            }
            values.append(key);
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(Database::quote(m_writeTable), assignments.join(", "), Database::quote(m_keyColumn));
            m_database->transaction([&] { requireOneRowChanged(m_database->exec(sql, values), m_writeTable, m_keyColumn, key); });
            m_rows[snap] = m_buffer;
        }
    } else {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < m_fieldNames.size(); ++i) {
            const FieldDef def = fieldDef(m_fieldNames[i]);
            if (i == keyIndex || def.kind == FieldKind::AutoInc || m_buffer[i].isNull())
                continue;
            columns.append(Database::quote(m_fieldNames[i]));
            marks.append(QStringLiteral("?"));
            values.append(storedValue(m_buffer[i], def));
        }
        const QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quote(m_writeTable))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Database::quote(m_writeTable), columns.join(", "), marks.join(", "));
        QVariant key;
        m_database->transaction([&] { key = m_database->exec(sql, values).lastInsertId(); });
        if (keyIndex >= 0)
            m_buffer[keyIndex] = key.toLongLong();
        m_rows.append(m_buffer);
        if (m_hiddenKey)
            m_keys.append(key);
        m_visible.append(int(m_rows.size()) - 1);
        m_current = int(m_visible.size()) - 1;
        ++m_generation;
    }
    leaveEditing();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    Q_EMIT aboutToMove();
    if (m_state == State::Insert) {
        m_current = m_beforeInsert;
        ++m_generation;
    }
    leaveEditing();
}

void Dataset::leaveEditing()
{
    m_state = State::Browse;
    m_buffer.clear();
    m_modified = false;
    m_changedFields.clear();
    Q_EMIT stateChanged();
    Q_EMIT currentChanged();
}

void Dataset::settle()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::deleteRecord()
{
    if (m_state == State::Insert)
        return cancel();
    if (isEditing())
        cancel();
    const int snap = snapshotIndex();
    if (snap < 0)
        return;
    if (m_writeTable.isEmpty())
        throw DatabaseError(QStringLiteral("%1 ne peut pas être modifié.").arg(name()));
    Q_EMIT aboutToMove();
    const QVariant key = m_hiddenKey ? m_keys[snap] : m_rows[snap][fieldIndex(m_keyColumn)];
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Database::quote(m_writeTable), Database::quote(m_keyColumn));
    m_database->transaction([&] { requireOneRowChanged(m_database->exec(sql, {key}), m_writeTable, m_keyColumn, key); });
    m_rows.removeAt(snap);
    if (m_hiddenKey)
        m_keys.removeAt(snap);
    const int keep = m_current;
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : std::min(keep, int(m_visible.size()) - 1);
    Q_EMIT currentChanged();
}

} // namespace kestrova
