// The Access source: the user tables of an Access file (Jet 3, Jet 4, ACE) read by mdbtools'
// libmdb, opened read-only. Rows come in the order of the file's pages; every value as libmdb
// reports it, except floating point numbers, currency and dates, whose text is made from the
// value libmdb located (see AccessValues.h). A file that libmdb cannot read whole (truncated,
// pages it cannot decode) is refused with a ConversionError: nothing half-read is handed on.
#pragma once

#include "convert/Source.h"

#include <memory>

namespace kestrova::convert {

class AccessSource : public Source {
public:
    // Throws ConversionError when the file is not an Access file libmdb can open.
    explicit AccessSource(const QString& path);
    ~AccessSource() override;

    QString formatName() const override;
    QList<SourceTable> tables() override;
    std::unique_ptr<RowReader> rows(const SourceTable& table) override;

    struct Handle;

private:
    std::unique_ptr<Handle> m_handle;
};

} // namespace kestrova::convert
