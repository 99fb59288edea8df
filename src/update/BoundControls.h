// Controls bound to one field of a dataset's current row: they show the field's text and write
// what the user types or picks into it, opening the row for editing at the first change.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kestrova {

class Dataset;

// Text typed but not yet written to the field (written when the control loses the focus, on
// Enter, or before the record is saved).
class PendingInput {
public:
    virtual ~PendingInput() = default;
    // Writes the pending text. A text of the wrong kind is not stored: the control shows the
    // field again and the error (with its French text) is thrown on.
    virtual void commitInput() = 0;
    // Forgets the pending text and shows the field again.
    virtual void discardInput() = 0;
};

// Writes or drops the pending text of every bound control under root.
void commitPendingInput(QWidget* root);
void discardPendingInput(QWidget* root);

class BoundEdit : public QLineEdit, public PendingInput {
    Q_OBJECT
public:
    BoundEdit(Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    const QString& field() const { return m_field; }
    void commitInput() override;
    void discardInput() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showValue();

    Dataset& m_dataset;
    QString m_field;
    bool m_stale = false; // the field changed while the edit was hidden
    bool m_pending = false;
};

class BoundMemo : public QPlainTextEdit, public PendingInput {
    Q_OBJECT
public:
    BoundMemo(Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    void commitInput() override;
    void discardInput() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showValue();

    Dataset& m_dataset;
    QString m_field;
    bool m_stale = false; // the field changed while the memo was hidden
    bool m_pending = false;
    bool m_showing = false;
};

class BoundCheckBox : public QCheckBox {
    Q_OBJECT
public:
    BoundCheckBox(Dataset& dataset, const QString& field, const QString& caption, QWidget* parent = nullptr);

private:
    void showValue();

    Dataset& m_dataset;
    QString m_field;
};

// A drop-down list of the rows of a lookup dataset; the chosen entry goes into the field.
class BoundComboBox : public QComboBox {
    Q_OBJECT
public:
    BoundComboBox(
        Dataset& dataset, const QString& field, Dataset& lookup, const QString& lookupField, QWidget* parent = nullptr);

protected:
    void showPopup() override;

private:
    void fillEntries();
    void showValue();

    Dataset& m_dataset;
    QString m_field;
    Dataset& m_lookup;
    QString m_lookupField;
};

} // namespace kestrova
