// The page of one servo: the sheet's figures with their units, the photos, the maker's data and
// the testers' comments, and the three charts of the close-up.
#pragma once

#include "sheet/CloseUpDrawing.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace kestrova {

class Dataset;

struct SitePhoto {
    QString file; // relative to the page; empty when the servo has no such picture
    QSize size;
};

struct ServoPageContent {
    QString maker;
    QString name;
    std::array<QString, 3> volts; // " %1.1f " of each set
    // Per row of the figures table, the texts of sets 1 to 3 (a single-value row uses entry 1).
    QList<std::array<QString, 3>> figures;
    QString geometrie;
    QString geometrie1;
    QString prix;
    QString constructeur; // memos, shown as text
    QString commentaires;
    SitePhoto photo;
    SitePhoto gears;
    CloseUpDrawing drawing;
};

// Reads the texts of the current row of a servo list (display formats of the locale).
ServoPageContent readServoPage(const Dataset& servos);

// The whole page; every database text escaped.
QString servoPage(const ServoPageContent& content);

// The page's file name for a servo Id.
QString servoPageFile(qint64 id);

} // namespace kestrova
