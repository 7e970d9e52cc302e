#pragma once
// The members register ("soci") behind "Gestione Soci": the list of members
// with its search and order, the record of one member with its renewals and
// family members, new/edit/cancel/save/delete in one transaction, and the
// "Validità" of the member. This file owns the statements on `soci`,
// `soci_rinnovi` and `soci_familiari`; every question and message goes
// through the prompt seam, the window only binds controls and calls these.
#include "data/DataSet.h"
#include "personnel/TextSearch.h"

#include <QDate>
#include <QObject>

namespace quadrillo {

class ModServ;

// "Validità": the year of the renewal paid last, and whether it still covers
// the current year.
struct MemberValidity {
    enum class Standing { NoRenewal, Expired, Valid };
    Standing standing = Standing::NoRenewal;
    QString text;   // the year, or empty
};

class MembersRegister : public QObject {
    Q_OBJECT
public:
    enum class Mode { Browsing, Inserting, Editing };
    enum class ListOrder { Tessera, Nominativo };

    explicit MembersRegister(ModServ &mod, QObject *parent = nullptr);

    // The list ("Elenco"): id_socio, tessera, nominativo, data_di_nascita.
    DataSet *QrySociList = nullptr;
    // The member being shown or edited, and its two side lists.
    DataSet *DataSetSoci = nullptr;
    DataSet *DataSetSociRinnovi = nullptr;   // newest `anno` first
    DataSet *DataSetSociFamiliari = nullptr;

    Mode mode() const { return m_mode; }
    bool isEditing() const { return m_mode != Mode::Browsing; }
    bool hasMember() const;

    bool canNew() const { return !isEditing(); }
    bool canModify() const { return !isEditing() && hasMember(); }
    bool canDelete() const { return !isEditing() && hasMember(); }
    bool canUndo() const { return isEditing(); }
    bool canSave() const { return isEditing(); }

    // ---- list
    // Showing: reads every member and loads the first of the list.
    void open();
    void setListOrder(ListOrder order, Qt::SortOrder direction);
    ListOrder listOrder() const { return m_order; }
    Qt::SortOrder listDirection() const { return m_direction; }
    // "NOME o TESSERA :": a whole number finds that card, any other text the
    // names containing it (its quotes, % and _ taken as typed); an empty text
    // reloads every member. One hit loads it; none says so; several say how
    // many and ask for the list page. Answers the number found.
    int search(const QString &text);
    // "Pulisci": every member again, the first loaded.
    void clearSearch();
    // Loads the member of a list row (ignored while editing).
    void loadListRow(int row);
    void loadMember(const QVariant &idSocio);
    // Highest card number + 1, or 1 on an empty register.
    int proposedTessera();

    // ---- record
    MemberValidity validity() const { return m_validity; }
    void newMember();
    void modifyMember();
    // Checks the card number and the required fields (the warning names what
    // is missing), then stores the member, its family members and renewals in
    // one transaction. On a database failure everything rolls back, the
    // message is shown and the edit stays. Answers whether it was stored.
    bool save();
    // "&Annulla": after "Annullare le modifiche ?" drops every pending change
    // and reloads the member. Answers whether the edit ended.
    bool undo();
    // Leaving the details page while editing: the same, without asking.
    void discardEdit();
    // "&Elimina": the list's current member, after the confirmation.
    bool deleteMember();

    // ---- side lists (typed in their grids, stored by save())
    void addRenewal();
    void addFamilyMember();
    // "Rimuovi": after "Eliminare la riga selezionata?" the row is removed
    // and, when stored, deleted in the database at once.
    bool removeRenewal(int row);
    bool removeFamilyMember(int row);

    static QStringList requiredFields();
    static QString fieldCaption(const QString &field);

    // ---- statements of the other members files ("Ricerca Soci", the export)
    // A typed card number, or a part of a name, on the columns of `alias`
    // (e.g. "s." or empty).
    static TextCondition cardOrName(const QString &text, const QString &alias = {});
    // "Ricerca Soci" with `condition` on s.* (may be empty): s.id_socio,
    // s.tessera, s.nominativo, s.luogo_di_nascita, s.data_di_nascita,
    // s.indirizzo, s.citta, s.cap; with goodStandingOnly only members renewed
    // for this year or a later one, once each, with the latest year `anno`.
    // Highest card first.
    static QString finderSql(bool goodStandingOnly, const QString &condition);
    // The chosen columns `sColumns` ("s." + a column of soci, checked by the
    // caller) of every member or, with forYear, of those renewed for :anno,
    // each once; by card.
    static QString exportSql(const QStringList &sColumns, bool forYear);

signals:
    void modeChanged(Mode mode);
    // Another member (or none) is shown, or its record was re-read.
    void memberLoaded();
    void listReloaded();
    // A search found several members: the list page should show them.
    void listPageRequested();

private:
    void setMode(Mode mode);
    void openList(const QString &condition, const QVariantMap &binds);
    void loadFirst();
    void refreshValidity();
    bool removeSideRow(DataSet *dataset, int row);
    QString missingFields();

    ModServ &m_mod;
    Mode m_mode = Mode::Browsing;
    ListOrder m_order = ListOrder::Tessera;
    Qt::SortOrder m_direction = Qt::DescendingOrder;
    QString m_condition;
    QVariantMap m_binds;
    MemberValidity m_validity;
};

} // namespace quadrillo
