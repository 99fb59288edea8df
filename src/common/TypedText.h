// Words and dates typed by a user, read the same way wherever they are typed: a field of the
// update page, a filter cell, a pasted measurement.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrova {

// Yes/no words: true/vrai/oui/yes/1/-1 and false/faux/non/no/0, in any case; nothing otherwise.
std::optional<bool> parseYesNo(const QString& text);

// A date, with or without its time, written year first (2024-03-15, 2024-03-15 14:30,
// 2024-03-15T14:30:00) or day first (15/3/2024, 15/3/2024 14:30); nothing otherwise.
std::optional<QDateTime> parseDateText(const QString& text);

} // namespace kestrova
