#pragma once
// The behaviour of the transported persons dialog ("Registro Trasportati")
// over the persons of one record, without the window: which actions are
// allowed, adding, deleting, undoing and saving, the postcode from the street
// register and the member chosen in the members' search.
#include "data/Settings.h"
#include "services/dmdServizi.h"

#include <QDate>
#include <QObject>

namespace quadrillo {

// A member picked in the members' search, copied into the current person.
struct MemberChoice {
    QString nominativo;
    QString indirizzo;
    QDate datan;
    QVariant cap;
    QString paese;
    QString luogon;
};

// Suggestions on the persons' fields: autocompletion on and TRASPORTATI "SQL".
bool transportSuggestionsOn(const HeldSettings &settings);

class TransportedEditor : public QObject {
    Q_OBJECT
public:
    explicit TransportedEditor(dmdServizi &dm, QObject *parent = nullptr);

    dmdServizi &dm() const { return m_dm; }
    DataSet *rows() const { return m_dm.DataSetTrasport; }

    // A row is being edited: added or typed in and not yet left.
    bool editing() const { return m_editing; }
    bool canNew() const { return !m_editing; }
    bool canDelete() const { return rows()->count() > 0; }
    bool canUndo() const { return m_editing; }
    bool canSave() const { return m_editing; }
    bool canBack() const { return !m_editing; }
    bool canSearch() const { return m_editing; }

    // Showing the dialog: with no person yet, one is started at once.
    void start();

    void acnNew();
    void acnDelete();
    void acnUndo();
    // Writes every pending change of the persons now. On failure the changes
    // stay in the window and the reason is shown; returns false.
    bool acnSave();

    // The operator typed `value` into `field` of the current person.
    void setField(const QString &field, const QVariant &value);
    // The operator changed the current person through a bound control.
    void rowEdited();
    // Another person chosen in the list: the edit of the current one ends
    // (its change stays pending).
    void selectRow(int row);
    // Leaving "Comune :": the postcode of a town with exactly one entry in
    // the street register, when the person has none yet.
    void townEntered(const QString &town);
    void applyMember(const MemberChoice &member);

    // Closing: with a row being edited asks whether to save first. True when
    // the dialog may close.
    bool requestClose();

signals:
    void stateChanged();

private:
    void setEditing(bool editing);

    dmdServizi &m_dm;
    bool m_editing = false;
};

} // namespace quadrillo
