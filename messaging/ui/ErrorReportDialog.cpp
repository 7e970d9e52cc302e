#include "messaging/ui/ErrorReportDialog.h"

#include "ui_ErrorReportDialog.h"

#include "messaging/ui/ErrorReporting.h"
#include "shell/ui/Application.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

namespace quadrillo {

ErrorReportDialog::ErrorReportDialog(ErrorReport report, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ErrorReportDialog>()), m_report(std::move(report))
{
    m_ui->setupUi(this);
    setWindowTitle(QLatin1String(ApplicationTitle) + QStringLiteral(" - application error"));
    m_ui->lblIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    m_ui->txtMessage->setPlainText(m_report.message);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    connect(m_ui->btnDetails, &QPushButton::clicked, this, &ErrorReportDialog::toggleDetails);
    connect(m_ui->btnSend, &QPushButton::clicked, this, &ErrorReportDialog::send);
    if (!m_report.details.isEmpty()) {
        m_built = true;
        showDetailsText();
    }
}

ErrorReportDialog::~ErrorReportDialog() = default;

// Also false while the dialog itself is hidden, since isVisible() depends on the parents.
bool ErrorReportDialog::detailsShown() const { return m_ui->txtDetails->isVisible(); }
QPlainTextEdit *ErrorReportDialog::messageBox() const { return m_ui->txtMessage; }
QPlainTextEdit *ErrorReportDialog::detailsBox() const { return m_ui->txtDetails; }
QPushButton *ErrorReportDialog::okButton() const { return m_ui->btnOk; }
QPushButton *ErrorReportDialog::detailsButton() const { return m_ui->btnDetails; }
QPushButton *ErrorReportDialog::sendButton() const { return m_ui->btnSend; }

void ErrorReportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_ui->btnOk->setFocus();
    // The zero timer lets the show event finish before the build starts.
    if (!m_built)
        QTimer::singleShot(0, this, &ErrorReportDialog::buildDetails);
}

void ErrorReportDialog::buildDetails()
{
    // Two show events before the timer fires would queue two builds; the second stops here.
    if (m_built)
        return;
    m_report.buildDetails();
    m_built = true;
    showDetailsText();
}

void ErrorReportDialog::showDetailsText()
{
    m_ui->txtDetails->setPlainText(m_report.details);
    m_ui->btnDetails->setEnabled(true);
    m_ui->btnSend->setEnabled(!m_sending);
    emit detailsReady();
}

void ErrorReportDialog::toggleDetails()
{
    const bool show = !m_ui->txtDetails->isVisible();
    m_ui->txtDetails->setVisible(show);
    m_ui->btnDetails->setText(show ? QStringLiteral("<< &Details") : QStringLiteral("&Details >>"));
    adjustSize();
}

void ErrorReportDialog::copyReport()
{
    QApplication::clipboard()->setText(reportText());
    QApplication::beep();
}

void ErrorReportDialog::send()
{
    if (!m_built || m_sending)
        return;
    // Set before the call, so that a click arriving while it runs is turned away.
    m_sending = true;
    m_ui->btnSend->setEnabled(false);
    sendErrorReport(reportText());
    m_sending = false;
    m_ui->btnSend->setEnabled(true);
}

bool ErrorReportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of triggering a
    // shortcut. Copying waits for that KeyPress, so it happens once, and returning true keeps a
    // text box from copying just its selection.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            if (event->type() == QEvent::KeyPress)
                copyReport();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Covers keys sent to the dialog itself, which the filter on its children does not see.
void ErrorReportDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyReport();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quadrillo
