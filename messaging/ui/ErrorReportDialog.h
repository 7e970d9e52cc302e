#pragma once
// The error report dialog: the message (read-only, no border), an error icon,
// "&OK", "&Details" (shows or hides the technical report, enabled once it is
// built) and "&Send" (mails the report to the maintainers, disabled while it
// is being built). Ctrl+C anywhere copies the whole report and beeps.
#include "messaging/ErrorReport.h"

#include <QDialog>
#include <memory>

namespace Ui { class ErrorReportDialog; }
class QPlainTextEdit;
class QPushButton;

namespace quadrillo {

class ErrorReportDialog : public QDialog {
    Q_OBJECT
public:
    // A report whose details are empty gets them built right after the
    // dialog appears; one that has them (a crash report) shows them as they are.
    explicit ErrorReportDialog(ErrorReport report, QWidget *parent = nullptr);
    ~ErrorReportDialog() override;

    const ErrorReport &report() const { return m_report; }
    QString reportText() const { return m_report.text(); }
    bool detailsBuilt() const { return m_built; }
    bool detailsShown() const;

    QPlainTextEdit *messageBox() const;
    QPlainTextEdit *detailsBox() const;
    QPushButton *okButton() const;
    QPushButton *detailsButton() const;
    QPushButton *sendButton() const;

    void buildDetails();
    void toggleDetails();
    void copyReport();
    void send();

signals:
    void detailsReady();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDetailsText();

    std::unique_ptr<Ui::ErrorReportDialog> m_ui;
    ErrorReport m_report;
    bool m_built = false;
    bool m_sending = false;
};

} // namespace quadrillo
