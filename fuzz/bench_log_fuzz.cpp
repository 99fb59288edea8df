// Any bytes as a bench log, read as the import reads it under a limit the first byte sets: the
// text kept holds whole lines only (no line read in part), and the table, the proposed columns and
// the conversion into points (averaged or not) run on whatever it holds.
#include "FuzzSupport.h"
#include "common/SideText.h"
#include "measures/BenchLog.h"

#include <cstdint>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceMessages();
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qint64 limit = 1 + qint64(data[0]) * 16;
    const std::optional<QString> text = readSideFile(fuzz::writtenFile(QStringLiteral("releve.csv"), bytes), limit);
    fuzz::require(text.has_value(), "the file is read");
    if (bytes.size() > limit) {
        // Whole lines only: up to the last line end within the limit, or all of it when a line
        // end follows the limit.
        const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
        qsizetype kept = limit;
        if (!isLineEnd(bytes[limit])) {
            while (kept > 0 && !isLineEnd(bytes[kept - 1]))
                --kept;
        }
        fuzz::require(*text == decodeSideText(bytes.left(kept)), "a file cut at its limit keeps whole lines only");
    }
    const BenchLogTable table = readBenchLog(*text);
    fuzz::require(table.rows.size() == table.lines.size(), "a line number for every row");
    BenchLogMapping mapping = proposeMapping(table.header);
    mapping.average = data[0] % 2;
    const NewPoints points = convertBenchLog(table, mapping);
    fuzz::require(points.points.size() <= table.rows.size(), "no more points than rows");
    return 0;
}
