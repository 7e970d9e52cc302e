#pragma once
// A person chosen by number or by name: a number edit, a lookup listing a
// dataset's people (`matricola`, `nominativo`, ...) and a clear button.
// Typing a number selects that person or, when nobody has it, turns the edit
// red and empties the lookup; choosing a name writes its number; Backspace in
// the lookup empties it; the clear button empties both.
#include <QObject>
#include <QPointer>
#include <QVariant>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace quadrillo {
class DataSet;
}

namespace quadrillo {

class PersonPicker : public QObject {
    Q_OBJECT
public:
    PersonPicker(QLineEdit *number, QComboBox *lookup, QAbstractButton *clear, QObject *parent = nullptr);

    // The list the lookup shows (re-filled whenever it is read again).
    void setList(DataSet *list);
    DataSet *list() const { return m_list; }

    // The chosen person's row in the list, or -1.
    int row() const;
    bool hasPerson() const { return row() >= 0; }
    QVariant value(const QString &field) const;

    void clear();
    void setEnabled(bool enabled);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void personChanged();

private:
    void refill();
    void numberTyped(const QString &text);
    void nameChosen(int index);
    void setRed(bool red);

    QLineEdit *m_number;
    QComboBox *m_lookup;
    QPointer<DataSet> m_list;
    QMetaObject::Connection m_opened, m_reset;
};

} // namespace quadrillo
