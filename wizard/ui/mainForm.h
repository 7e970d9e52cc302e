#pragma once
// Transmira's one window: a five-page wizard that takes the two connections,
// the tables to convert, and runs the import with its log.
#include "wizard/Catalog.h"
#include "wizard/ImportSession.h"

#include <QWizard>
#include <memory>

namespace Ui {
class mainForm;
}
class QCheckBox;
class QLineEdit;

namespace quadrillo::wizard {

class mainForm : public QWizard {
    Q_OBJECT
public:
    explicit mainForm(QWidget *parent = nullptr);
    ~mainForm() override;

    // Fills host ("host" or "host:port"), user and password of both pages.
    void presetLogin(const QString &hostField, const QString &user, const QString &password);

    QString logText() const;

    // "&Import": runs the import once; the window stays open on the summary.
    void accept() override;
    // "Cancel" and closing the window: asks first.
    void reject() override;
    // "Next >" from the new database's page: chosen section passwords must be
    // typed twice alike.
    bool validateCurrentPage() override;

private:
    void testOldConnection();
    void testNewConnection();
    void useSameCredentials(bool on);
    void createNewDatabase(bool on);
    void checkAll(bool on);
    void applyLocks();
    void pageChanged(int id);
    void goToLastPage();
    void saveLog();
    void applyPasswordChoice();
    QList<QPair<QLineEdit *, QLineEdit *>> passwordEdits() const;
    void handOverPasswords(const ImportResult &result);
    void appendLog(const QString &line);

    ConnectionSettings oldLogin() const;
    ConnectionSettings newLogin() const;
    QList<TableBox> checkedTables() const;
    ImportRequest request() const;
    QList<QPair<QCheckBox *, TableBox>> tableBoxes() const;

    std::unique_ptr<Ui::mainForm> m_ui;
    CatalogConnection m_vecchioDB;
    CatalogConnection m_NuovoDB;
    bool m_imported = false;
};

} // namespace quadrillo::wizard
