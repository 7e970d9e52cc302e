#pragma once
// "Storico modifiche": the trail of a stored service's corrections, read
// only, oldest first: when, from which workstation and system user, which
// field of the service or of a transported person, before and after.
#include <QDialog>
#include <memory>

namespace Ui { class FrmStoricoModifiche; }

namespace quadrillo {

class Connection;
class DataSet;

class FrmStoricoModifiche : public QDialog {
    Q_OBJECT
public:
    // Reads the trail of service `idServizio` (sheet `num`). Throws DbError.
    FrmStoricoModifiche(QWidget *parent, Connection &connection, int idServizio, const QString &num);
    ~FrmStoricoModifiche() override;

    Ui::FrmStoricoModifiche &ui() const { return *m_ui; }
    DataSet &trail() const { return *m_trail; }

private:
    std::unique_ptr<Ui::FrmStoricoModifiche> m_ui;
    DataSet *m_trail = nullptr;
};

} // namespace quadrillo
