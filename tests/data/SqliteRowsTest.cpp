// Cells read straight from SQLite into the row store: texts as SQLite's own UTF-16 gives them,
// whatever bytes a file holds (not only well-formed UTF-8) and whichever encoding it keeps.
#include "data/SqliteRows.h"

#include "data/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kestrova;
using Slot = RowStore::Slot;

namespace {

// Texts as bytes: well-formed UTF-8 of one to four bytes, long ASCII runs, and what is not
// well-formed (cut, overlong, surrogate, past U+10FFFF, stray continuation, U+FFFE, U+FFFF).
const char* const kTexts[] = {"", "'abc'", "'Aérotek'", "'Zéphyrin 😀 €'", "'abcdefghijklmnopé12345678'",
    "'2024-01-15T00:00:00'", "'2024-01-15'", "'2024-01-1é'", "'2024-1-15'", "x'80'", "x'C3'", "x'61C3'", "x'C0AF'",
    "x'EDA080'", "x'F4908080'", "x'F8888080'", "x'EFBFBE'", "x'EFBFBF'", "x'61FF62'", "x'610062'", "x'00D861'",
    "x'3DD8'", "x'41E2829C'", "x'E282AC41'", "NULL", "12", "1.5"};

} // namespace

TEST(SqliteRows, TextsAndDatesReadAsSqliteGivesThemInUtf16)
{
    for (const char* encoding : {"UTF-8", "UTF-16le"}) {
        SCOPED_TRACE(encoding);
        QTemporaryDir folder;
        const QString path = folder.filePath("cells.db");
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
            QByteArray sql = QByteArray("PRAGMA encoding = '") + encoding + "'; BEGIN; CREATE TABLE t (x TEXT);";
            for (const char* text : kTexts)
                sql += QByteArray("INSERT INTO t VALUES (") + (text[0] == 'x' ? "CAST(" : "") + (*text ? text : "''")
                    + (text[0] == 'x' ? " AS TEXT)" : "") + ");";
            sql += "COMMIT;";
            ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            sqlite3_close(raw);
        }
        Database db;
        db.open(path, true);
        // What SQLite's own UTF-16 gives, read apart: reading a cell in UTF-16 converts it in place.
        QVariantList given;
        QStringList types;
        auto reference = SqliteStatement::prepare(db.handle(), "SELECT x, typeof(x) FROM t", {});
        ASSERT_TRUE(reference);
        while (reference->next()) {
            given.append(reference->value(0));
            types.append(reference->value(1).toString());
        }
        ASSERT_EQ(given.size(), qsizetype(std::size(kTexts)));
        auto statement = SqliteStatement::prepare(db.handle(), "SELECT x, x FROM t", {});
        RowStore store;
        store.setColumns({Slot::Text, Slot::Date});
        for (int row = 0; statement->next(); ++row) {
            ASSERT_EQ(store.appendRow(), row);
            SCOPED_TRACE(kTexts[row]);
            const bool text = types[row] == "text";
            EXPECT_EQ(statement->readInto(0, store, row, 0), text || given[row].isNull());
            if (text) {
                EXPECT_EQ(store.textView(row, 0), given[row].toString());
            }
            const auto key = text ? RowStore::isoDateKey(given[row].toString()) : std::nullopt;
            EXPECT_EQ(statement->readInto(1, store, row, 1), key.has_value() || given[row].isNull());
            if (key) {
                EXPECT_EQ(store[row].dateKey(1), key);
            }
        }
        EXPECT_EQ(store.size(), given.size());
        EXPECT_EQ(store.textView(3, 0), QString::fromUtf8("Zéphyrin 😀 €"));
    }
}
