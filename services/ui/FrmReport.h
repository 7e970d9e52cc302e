#pragma once
// "Report Servizio": the read-only summary of one stored service, opened from
// the service list and from the dashboard's "Visualizza missione". Database
// texts are shown as plain text (never read as markup). The summary prints
// and saves as PDF through the program's printing path.
#include "services/ServiceList.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QLabel;

namespace Ui { class FrmReport; }

namespace quadrillo {

class Connection;

class FrmReport : public QDialog {
    Q_OBJECT
public:
    // Reads service `idServizio` and shows its summary modally. When it
    // cannot be read the operator is told why and the summary shows the
    // service shown before (or nothing).
    static void showService(QWidget *owner, Connection &connection, qint64 idServizio);

    FrmReport(QWidget *parent, ServiceSheet sheet);
    ~FrmReport() override;

    Ui::FrmReport &ui() const { return *m_ui; }
    const ServiceSheet &sheet() const { return m_sheet; }
    // The value label of a line ("Servizio numero:", "Città:" ...) of a group.
    QLabel *valueLabel(const QString &field) const;
    int currentPerson() const { return m_person; }
    void showPerson(int index);

    // The printed summary and "Salva come PDF".
    void printSheet();
    void saveAsPdf();

private:
    void fill();

    std::unique_ptr<Ui::FrmReport> m_ui;
    ServiceSheet m_sheet;
    QHash<QString, QLabel *> m_values;   // service fields
    QHash<QString, QLabel *> m_personValues;   // transported person's fields
    int m_person = -1;
};

} // namespace quadrillo
