/*
 * Shows the recorded corrections of one service in a grid. The constructor does all the work: it
 * prepares the query for the service, lays a proxy with column headings and display texts over it,
 * binds the grid and reads the rows once. The dataset and the proxy are children of the window and
 * go with it.
 */
#include "services/ui/FrmStoricoModifiche.h"

#include "ui_FrmStoricoModifiche.h"

#include "data/DataSet.h"
#include "data/ui/ColumnProxy.h"
#include "services/ServiceHistory.h"

namespace quadrillo {

FrmStoricoModifiche::FrmStoricoModifiche(QWidget *parent, Connection &connection, int idServizio, const QString &num)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmStoricoModifiche>())
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("Storico modifiche (%1)").arg(num));
    m_trail = new DataSet(connection, QStringLiteral("qryStorico"), this);
    m_trail->setSql(ServiceHistory::listSql());
    // Has to be set before open(), which runs the query with it.
    m_trail->setParam(QStringLiteral("id_servizio"), idServizio);
    auto *proxy = new ColumnProxy(m_trail,
                                  {{QStringLiteral("changed_at"), QStringLiteral("Data e ora")},
                                   {QStringLiteral("host"), QStringLiteral("Postazione")},
                                   {QStringLiteral("os_user"), QStringLiteral("Utente")},
                                   {QStringLiteral("db_account"), QStringLiteral("Account database")},
                                   {QStringLiteral("db_host"), QStringLiteral("Host collegato")},
                                   {QStringLiteral("record"), QStringLiteral("Scheda")},
                                   {QStringLiteral("record_id"), QStringLiteral("Trasportato")},
                                   {QStringLiteral("field"), QStringLiteral("Campo")},
                                   {QStringLiteral("old_value"), QStringLiteral("Prima")},
                                   {QStringLiteral("new_value"), QStringLiteral("Dopo")}},
                                  this);
    // An invalid QVariant means the hook has no text of its own for the cell, while an empty
    // QString is an answer that blanks it. A row whose record is "trasport" shows "Trasportato"
    // and keeps its record_id; any other shows "Servizio" and a blank there.
    proxy->setRoleHook([this](int row, const QString &field, int role) -> QVariant {
        // The tooltip and the screen reader get the same words as the cell.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
            return {};
        const bool person = m_trail->value(row, QStringLiteral("record")).toString() == QLatin1String("trasport");
        if (field == QLatin1String("record"))
            return person ? QStringLiteral("Trasportato") : QStringLiteral("Servizio");
        if (field == QLatin1String("record_id") && !person)
            return QString();   // a row about the service itself names no person
        return {};
    });
    bindGrid(m_ui->grdStorico, proxy);
    m_trail->open();
    // Meaningful only after open(), when the rows have been read.
    m_ui->lblVuoto->setVisible(m_trail->isEmpty());
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->grdStorico->setFocus();
}

// Defined here because deleting m_ui needs the complete Ui class, which the header only declares.
FrmStoricoModifiche::~FrmStoricoModifiche() = default;

} // namespace quadrillo
