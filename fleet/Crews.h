#pragma once
// The crews of the operational vehicles without the window: the crew of the
// vehicle selected in qryMezziActive, kept as history (a crew row is never
// changed in its members once stored nor deleted: replacing, modifying or
// removing a crew closes the row and, where a crew remains, opens a new one).
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace quadrillo {
class DataSet;
class ModServ;
}

namespace quadrillo {

class Crews : public QObject {
    Q_OBJECT
public:
    enum class Group { Equipaggio118, GuardiaMedica, Automedica };
    // The roles group of a vehicle type ("118" and any other type: 118).
    static Group GroupFor(const QString &tipo);
    // The role columns of a group, in their order on screen.
    static QStringList Roles(Group group);

    // `presenti` lists the people present (id_presenza, matricola, dae,
    // nominativo): the only ones a role can be given to.
    Crews(ModServ &mod, DataSet *presenti, QObject *parent = nullptr);

    DataSet *vehicles() const;                 // qryMezziActive
    DataSet *crew() const { return m_crew; }   // the selected vehicle's active crew
    DataSet *presenti() const { return m_presenti; }

    void openLists();
    void closeLists();

    bool hasVehicle() const;
    QString vehicleTipo() const;
    Group currentGroup() const { return GroupFor(vehicleTipo()); }
    // The selected vehicle has an active crew.
    bool hasActiveCrew() const;
    // A crew change waits for "Salva" or "Annulla".
    bool isPending() const;

    // "Assegna": closes the active crew (after telling so) and starts an empty one.
    void Assegna(const QDateTime &now = QDateTime::currentDateTime());
    // "Modifica": closes the active crew and starts a copy of it; false
    // without an active crew.
    bool Modifica(const QDateTime &now = QDateTime::currentDateTime());
    // "Elimina": after the question, closes the active crew at once.
    void Elimina(const QDateTime &now = QDateTime::currentDateTime());
    // "Salva": sends the pending change; false when refused (message shown,
    // the change stays pending).
    bool Salva();
    // "Annulla": forgets the pending change.
    void Annulla();

    // Roles of the pending crew. A role takes only a present person's name;
    // an empty name empties it.
    bool setRole(const QString &column, const QString &nominativo);
    QString role(const QString &column) const;
    void ClearRole(const QString &column);
    // By the number typed in the role's "Matr." edit: false (role emptied) when
    // no present person has it.
    bool SetRoleByMatricola(const QString &column, const QString &typed);
    QString MatricolaOf(const QString &nominativo) const;

    // The DAE responsible, stored by his DAE number.
    bool setDaeResponsible(const QString &nominativo);
    void clearDae();
    // "Mezzo Equipaggiato di D.A.E.": switching it off during a change
    // clears the responsible.
    void setDaeEquipped(bool on);
    bool hasDae() const;
    QString daeNominativo() const;

    // Re-reads the vehicles (keeping the selected one) and the crew.
    void refresh();

signals:
    void changed();

private:
    void closeActiveRows(const QDateTime &now);
    int pendingRow() const;
    void afterWrite();

    ModServ &m_mod;
    DataSet *m_presenti;
    DataSet *m_crew;
};

} // namespace quadrillo
