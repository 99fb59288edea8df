// Rules of record editing shared by every control that writes into a dataset: opening the row,
// writing a typed text, and when the measurement points of a servo can be typed.
#pragma once

#include <QString>

#include <functional>

namespace kestrova {

class Dataset;

// Opens the current row for editing if it is not yet (a new row when the list is empty).
void startEditing(Dataset& dataset);

// Runs write; when it throws, show runs (the control shows the field again) and the error goes on.
void writeOrShowAgain(const std::function<void()>& write, const std::function<void()>& show);
// Writes a typed text into the field of the current row, opening it for editing first.
void writeTyped(Dataset& dataset, const QString& field, const QString& text, const std::function<void()>& show);

// The text to store from a memo box: the box gives its lines ended by LF, while a memo stored
// with CR LF (as the original program wrote them) must keep them, whole and unshortened.
QString memoTextToStore(const QString& typed, const QString& stored);

// Whether the points of set n (1..3) of the current servo can be typed, and the hint shown
// when they cannot. Points need the key of their servo and the voltage of their set: a new
// servo has no Id until it is first saved, and a point without its set's voltage would belong
// to no set.
struct PointAccess {
    bool open = false;
    QString hint;
};
PointAccess pointAccess(const Dataset& servo, bool editing, int set);

// "Servo n sur N" for the current row of the servo list.
QString servoPositionText(const Dataset& servo);

} // namespace kestrova
