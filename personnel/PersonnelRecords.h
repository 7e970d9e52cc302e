#pragma once
// The work behind the personnel window "Gestione Personale": the list of
// people with its exclusions, sorting and search, the record of one person
// with new/edit/cancel/save/delete, the status boxes, the photo and the side
// records (vaccinations, courses, phone numbers, clothing), and the list of
// expired vaccinations. Every question and message goes through the prompt
// seam; the window only binds controls to the datasets and calls these.
#include "data/DataSet.h"

#include <QObject>

namespace quadrillo {

class ModServ;

class PersonnelRecords : public QObject {
    Q_OBJECT
public:
    enum class Mode { Browsing, Inserting, Editing };
    enum class ListOrder { Nominativo, Matricola, Qualifica };

    // Largest picture stored in `foto` (bytes of the stored bitmap).
    static constexpr qsizetype PhotoLimit = 4 * 1024 * 1024;

    explicit PersonnelRecords(ModServ &mod, QObject *parent = nullptr);

    // The window's own datasets and the shared editors it works on.
    DataSet *QryVolunteerList = nullptr;
    DataSet *qryCheckVaccinazioni = nullptr;
    DataSet *DataSetPersonale = nullptr;
    DataSet *DataSetVaccinazioni = nullptr;
    DataSet *DataSetVestiario = nullptr;
    DataSet *DataSetCorsi = nullptr;
    DataSet *DataSetRubrica = nullptr;

    Mode mode() const { return m_mode; }
    bool isEditing() const { return m_mode != Mode::Browsing; }
    // A stored person is shown (the current row of DataSetPersonale).
    bool hasPerson() const;

    // ---- window life
    // Showing: opens the list, loads its current person, refreshes the expired vaccinations.
    void open();
    // Whether the window may close; with a pending edit asks whether to save it first.
    bool queryClose();
    // "&Chiudi": with a pending edit asks "Uscire senza salvare le modifiche?" and
    // drops the edit on Yes (an edit that changed nothing: without asking).
    // Answers whether the window may close.
    bool closeRequested();
    // After closing: the list reloaded with its exclusions, the expired list closed.
    void closed();

    // ---- list
    bool excludeOnLeave() const { return m_excludeOnLeave; }
    bool excludeResigned() const { return m_excludeResigned; }
    void setExclusions(bool onLeave, bool resigned);   // and ReloadQuery
    void ReloadQuery();
    void setListOrder(ListOrder order, Qt::SortOrder direction);
    // "&Cerca": a whole number finds that staff number, other text the names
    // containing it; an empty text reloads the list. Answers the number of rows
    // found, or -1 when the operator kept a pending edit.
    int search(const QString &text);
    // Loads the person of the list's current row.
    void loadListPerson();
    void loadPerson(const QVariant &idVolontario);
    // Highest staff number + 1, or 1 on an empty register.
    int proposedMatricola();

    // ---- record
    // "Sono presenti modifiche non salvate...": Yes saves, No drops the edit,
    // Cancel keeps it. Answers whether the caller may go on. A person opened
    // with "Modifica" and left as it was is dropped without a question.
    bool resolvePendingEdit();
    // Whether an edit differs from the person as read (a value written back
    // the same is no change; a new person always does).
    bool hasChanges() const;
    void newPerson();
    void editPerson();
    // Everything in one transaction; on failure the message, a full rollback,
    // and the operator's data stays pending. Answers whether it was stored.
    bool save();
    // "&Annulla": with ask, the shared confirmation first.
    bool cancel(bool ask = true);
    // "&Elimina": the loaded person, after the confirmation.
    bool deletePerson();

    // ---- fields with rules
    void setServizio(bool ticked);
    void setAspettativa(bool ticked);
    void setDimesso(bool ticked);
    // "Ore corso": "120", "40" or "0" when ticked, "n/a" when unticked.
    void setCertificate(const QString &value, bool ticked);
    // "Patentato" unticked while editing empties the licence number.
    void setPatentato(bool ticked);
    static bool isPatentato(const QVariant &patente);
    // Sex radios: read from the person on loading, written at the save.
    bool maleChosen() const { return m_male; }
    void chooseMale(bool male) { m_male = male; }

    // ---- photo
    // Stores the picture in `foto` unless it is larger than PhotoLimit, in
    // which case the operator is told and nothing changes.
    bool setPhoto(const QByteArray &bitmap);
    void clearPhoto();
    static int sizeKb(const QByteArray &bytes) { return int(bytes.size() / 1024); }
    static QString sizeText(const QByteArray &bytes);

    // ---- side records
    void addVaccination();
    // "Calcola": the expiry of the current vaccination from its date given.
    void calculateExpiry(int years);
    void addCourse();
    void addPhone();
    // The delete buttons: after the confirmation the current row alone is
    // removed (deleted in the database at once when stored).
    bool deleteVaccination();
    bool deleteCourse();
    bool deletePhone();
    int RefreshExpiredVaccinations();
    QString expiredStatusText() const;
    // Double-click on an expired vaccination: loads its person.
    void openExpired(int row);

signals:
    void modeChanged(Mode mode);
    void personLoaded();
    void listReloaded();
    void expiredChanged(int count);
    // A search found several people: the list page should be shown.
    void listPageRequested();

private:
    void setMode(Mode mode);
    void openList(const QString &condition, const QVariantMap &binds);
    void locateInList(const QVariant &id);
    QVariant loadedId() const;
    bool deleteSideRow(DataSet *dataset);
    void addClothingRow();
    void writeStatus(int servizio, int aspett, int dimiss);
    static void dropRowsWithout(DataSet *dataset, const QString &field);
    static bool hasChangesBeyondBlankRows(const DataSet *dataset, const QString &field);
    bool dropUnchangedEdit();

    ModServ &m_mod;
    Mode m_mode = Mode::Browsing;
    bool m_excludeOnLeave = false;
    bool m_excludeResigned = true;
    bool m_male = true;
    // The clothing row "Modifica" added to a person without one, as added.
    QVector<QVariant> m_addedClothing;
};

// The message of a refused save or delete.
QString saveFailureText(const QString &error);

} // namespace quadrillo
