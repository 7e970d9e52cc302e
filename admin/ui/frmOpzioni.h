#pragma once
// The options dialog "Opzioni": feeds, maps and autocompletion settings,
// written into servizi.ini and into the running program at once, and the
// grids of the small reference tables (hospitals, standby points, streets,
// vehicles, weekday and holiday teams).
#include <QDialog>
#include <memory>

namespace Ui { class frmOpzioni; }
class QLineEdit;
class QRadioButton;

namespace quadrillo {

class ModServ;
class ReferenceGrid;
class FieldBinder;

class frmOpzioni : public QDialog {
    Q_OBJECT
public:
    explicit frmOpzioni(ModServ &mod, QWidget *parent = nullptr);
    ~frmOpzioni() override;

    // The dialog of the running program (null before the first showing).
    static frmOpzioni *instance();
    static frmOpzioni &ensureInstance(ModServ &mod, QWidget *parent);

    Ui::frmOpzioni &ui() const { return *m_ui; }
    ReferenceGrid *grid(const QString &table) const;

    // Sets every control from the held values.
    void loadSettings();
    // Writes what changed; false when something could not be applied.
    bool apply();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct SourceGroup {
        QString key;
        QString missingFileText;
        QRadioButton *off, *sql, *file;
        QLineEdit *fileName;
        QString *held;
    };

    void bindGrids();
    void bindOrtelioDetails();
    void showOrtelioRow();
    void fillTownFromRegister();
    void updateAutocompleteGroups();
    void chooseSource(SourceGroup &group);
    void browse(SourceGroup &group);
    void gridEditing();

    std::unique_ptr<Ui::frmOpzioni> m_ui;
    ModServ &m_mod;
    FieldBinder *m_ortelioBinder = nullptr;   // the street register's detail edits
    QList<SourceGroup> m_sources;
    static frmOpzioni *s_instance;
};

} // namespace quadrillo
