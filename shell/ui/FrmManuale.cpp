/*
 * Shows the built-in manual in a text browser, with history, reload and a find bar that stays
 * hidden until asked for. The constructor connects the actions, registers the window as the single
 * instance and ends by loading the first page. Navigation writes a loading message to the status
 * bar, and the browser's sourceChanged signal replaces it when another page is shown. All searches
 * pass through findInPage, whichever button or key starts them.
 */
#include "shell/ui/FrmManuale.h"

#include "ui_FrmManuale.h"


#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace quadrillo {

// A plain pointer, unlike a QPointer, does not clear itself; the destructor has to do it.
FrmManuale *FrmManuale::s_instance = nullptr;

FrmManuale::FrmManuale(QWidget *parent) : QMainWindow(parent, Qt::Window), m_ui(std::make_unique<Ui::FrmManuale>())
{
    m_ui->setupUi(this);
    s_instance = this;
    // While the manual is open, the application's other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    m_ui->findBar->hide();
    m_ui->browser->setAccessibleName(QStringLiteral("Manuale"));

    connect(m_ui->acnCerca, &QAction::triggered, this, [this] {
        // The bar is shown first, because a hidden box cannot take the focus. Selecting the old
        // text lets the next typing replace it.
        m_ui->findBar->show();
        m_ui->edtTrova->setFocus();
        m_ui->edtTrova->selectAll();
    });
    connect(m_ui->edtTrova, &QLineEdit::returnPressed, this, [this] { findInPage(m_ui->edtTrova->text()); });
    connect(m_ui->btnTrovaSuccessivo, &QPushButton::clicked, this, [this] { findInPage(m_ui->edtTrova->text()); });
    connect(m_ui->btnTrovaPrecedente, &QPushButton::clicked, this,
            [this] { findInPage(m_ui->edtTrova->text(), true); });
    connect(m_ui->btnTrovaChiudi, &QPushButton::clicked, this, [this] {
        m_ui->findBar->hide();
        m_ui->browser->setFocus();
    });
    connect(m_ui->acnPrecedente, &QAction::triggered, this, [this] {
        loading();
        m_ui->browser->backward();
    });
    connect(m_ui->acnSuccessiva, &QAction::triggered, this, [this] {
        loading();
        m_ui->browser->forward();
    });
    connect(m_ui->acnRicarica, &QAction::triggered, this, [this] {
        loading();
        m_ui->browser->reload();
        statusBar()->showMessage(QStringLiteral("Completato"));
    });
    connect(m_ui->acnIndice, &QAction::triggered, this, &FrmManuale::showIndex);
    connect(m_ui->acnChiudi, &QAction::triggered, this, &FrmManuale::close);
    connect(m_ui->mnuUscita, &QAction::triggered, this, &FrmManuale::close);
    connect(m_ui->browser, &QTextBrowser::backwardAvailable, m_ui->acnPrecedente, &QAction::setEnabled);
    connect(m_ui->browser, &QTextBrowser::forwardAvailable, m_ui->acnSuccessiva, &QAction::setEnabled);
    connect(m_ui->browser, &QTextBrowser::sourceChanged, this,
            [this] { statusBar()->showMessage(QStringLiteral("Completato")); });
    // The history is empty at the start. Both actions are disabled before the first page loads,
    // and from then on the browser's availability signals decide.
    m_ui->acnPrecedente->setEnabled(false);
    m_ui->acnSuccessiva->setEnabled(false);
    showIndex();
}

FrmManuale::~FrmManuale()
{
    // A second window may have taken over the pointer, so only the registered one clears it.
    if (s_instance == this)
        s_instance = nullptr;
}

FrmManuale *FrmManuale::instance()
{
    return s_instance;
}

FrmManuale &FrmManuale::ensureInstance(QWidget *parent)
{
    // The result of new is not stored here because the constructor sets s_instance itself. The
    // parent counts only when the window is created.
    if (!s_instance)
        new FrmManuale(parent);
    return *s_instance;
}

QUrl FrmManuale::manualUrl()
{
    return QUrl(QStringLiteral("qrc:/manual/manuale.html"));
}

void FrmManuale::loading()
{
    statusBar()->showMessage(QStringLiteral("Caricamento..."));
}

void FrmManuale::showIndex()
{
    loading();
    // With the first page already shown, it only scrolls to the "indice" anchor. The URLs are
    // compared whole, so a source ending in an anchor such as "#x" does not match and is loaded
    // afresh.
    if (m_ui->browser->source() == manualUrl())
        m_ui->browser->scrollToAnchor(QStringLiteral("indice"));
    else
        m_ui->browser->setSource(manualUrl());
    statusBar()->showMessage(QStringLiteral("Completato"));
}

bool FrmManuale::findInPage(const QString &text, bool backward)
{
    // An empty text is refused without a message and leaves the cursor alone.
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_ui->browser->find(text, flags))
        return true;
    // Wrap around once.
    QTextCursor cursor = m_ui->browser->textCursor();
    // If the only match lies above the cursor, the forward search fails, the cursor goes to the
    // start and the second search finds it. Backward does the same from the end. After two
    // failures the cursor stays at that edge.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_ui->browser->setTextCursor(cursor);
    if (m_ui->browser->find(text, flags))
        return true;
    statusBar()->showMessage(QStringLiteral("Testo non trovato: %1").arg(text));
    return false;
}

void FrmManuale::keyPressEvent(QKeyEvent *event)
{
    // The first Escape only closes the find bar; with the bar hidden the key gets its usual
    // handling.
    if (event->key() == Qt::Key_Escape && m_ui->findBar->isVisible()) {
        m_ui->findBar->hide();
        m_ui->browser->setFocus();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace quadrillo
