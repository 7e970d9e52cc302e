#pragma once
// "S.M.S. (Short Message Service)": the archive of the messages the SMS
// daemon received and sent (Inbox, Inbox Multipart, Outbox), the drafts and
// the trash, with read marks, the move to the trash and back, export, and a
// compose panel that queues messages for vehicles, people or a shift team.
// Created once on first use and shown modeless; the folders show the SMS
// datasets of the main data module.
#include "messaging/SmsGateway.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>

class QTableView;
class QPlainTextEdit;
class QLabel;

namespace Ui { class frmSms; }

namespace quadrillo {

class DataSet;
class ModServ;

class frmSms : public QMainWindow {
    Q_OBJECT
public:
    explicit frmSms(ModServ &store, QWidget *parent = nullptr);
    ~frmSms() override;

    // The window of the main window's "Archivio SMS", created on first use.
    static frmSms *instance();
    static frmSms &ensureInstance(ModServ &store);

    Ui::frmSms &ui() const { return *m_ui; }

    // ---- folders
    // ShowFolder: the compose panel (`compose`) or one folder.
    void ShowFolder(bool compose, SmsFolder folder = SmsFolder::Inbox);
    // The folder shown, or nothing while composing.
    std::optional<SmsFolder> currentFolder() const;
    QTableView *CurrentGrid() const;
    DataSet *folderDataset(SmsFolder folder) const;

    // "Cerca nuovi messaggi": re-reads the folders and the counters.
    void AcnGetExecute();
    void UpdateCounters();

    // ---- read marks
    // Arms the one pending mark: after `ms` sets processed := status on
    // message `id` of `folder`, re-reads and returns to the row shown.
    // Arming again before it fires replaces the pending mark.
    void ScheduleUpdate(int ms, qint64 id, int status, SmsFolder folder);
    bool updatePending() const { return m_markTimer.isActive(); }
    // The automatic mark of an unread Inbox row (500 ms).
    void autoMarkRead();

    // ---- messages
    void AcnDeleteExecute();
    void AcnRestoreExecute();
    void AcnReplyExecute();
    void AcnForwardExecute();
    void AcnMarkReadExecute() { markCurrent(1); }
    void AcnMarkUnreadExecute() { markCurrent(0); }
    void moveRow(int delta);
    void AncSaveExecute();

    // ---- compose
    void btnInviaClick();
    void btnPulisciClick();
    void chooseRecipientKind(int kind);   // 0 Mezzo, 1 Rubrica, 2 Festivo, 3 Feriale
    void chooseRecipient(int kind, int row);
    QStringList recipients() const;
    void updateComposeCounters();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Folder {
        SmsFolder folder;
        QTableView *grid;
        QLabel *header;
        QPlainTextEdit *text;
        DataSet *dataset;
    };
    const Folder *folderOf(SmsFolder folder) const;
    void setupFolders();
    void setupCompose();
    void connectActions();
    void showPreview(const Folder &f);
    void markCurrent(int status);
    void runPendingMark();
    void clearCompose();

    std::unique_ptr<Ui::frmSms> m_ui;
    ModServ &m_store;
    SmsGateway m_gateway;
    std::vector<Folder> m_folders;
    // The four recipient lists of the compose panel.
    DataSet *m_cellVolontari, *m_cellMezzi;
    QTimer m_markTimer;
    struct PendingMark {
        qint64 id = 0;
        int status = 0;
        SmsFolder folder = SmsFolder::Inbox;
    } m_pending;

    static QPointer<frmSms> s_instance;
};

} // namespace quadrillo
