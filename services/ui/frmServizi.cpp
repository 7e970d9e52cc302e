/*
 * Runs the window of one service record, leaving the data and its rules to ServiceRecord. create()
 * opens the record before the window exists, addToTabs() places it in the tabs, and TIPOClick()
 * builds the frame that matches the chosen type. Registra() and Annulla() first push pending edits
 * into the record and close the window only when the record reports success. Closing passes
 * through closeEvent(), where the record can still refuse.
 */
#include "services/ui/frmServizi.h"

#include "ui_frmServizi.h"

#include "data/ModServ.h"
#include "data/ui/TabStrip.h"
#include "data/ui/Utils.h"
#include "services/ServiceCodes.h"
#include "services/ui/FrmAnnulla.h"
#include "shell/ui/Extensions.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTabWidget>

namespace quadrillo {

namespace {
// Counts up for the life of the process, so a closed window's name is not used again.
int nextWindowNumber()
{
    static int counter = 0;
    return ++counter;
}
} // namespace

frmServizi *frmServizi::create(ModServ &mod, QWidget *owner)
{
    const QString name = QStringLiteral("frmServizi_%1").arg(nextWindowNumber());
    std::unique_ptr<ServiceRecord> record = ServiceRecord::create(mod, name);
    if (!record)
        return nullptr;
    auto *window = new frmServizi(owner, std::move(record));
    window->setObjectName(name);
    return window;
}

frmServizi::frmServizi(QWidget *owner, std::unique_ptr<ServiceRecord> record)
    : QMainWindow(owner), m_ui(std::make_unique<Ui::frmServizi>()), m_record(std::move(record))
{
    m_ui->setupUi(this);
    // A QMainWindow is a top-level window by default; this flag lets it sit inside a tab page.
    setWindowFlags(Qt::Widget);
    m_ui->menuBar->hide();   // the menu joins the main window's own

    dmdServizi &data = dm();
    m_binder = new FieldBinder(data.DataSetServizi, this);
    m_binder->lookup(m_ui->TIPO, QStringLiteral("tipo"), data.TblTipo_serv, QStringLiteral("tiposerv"));
    m_binder->date(m_ui->data_serv, QStringLiteral("data_serv"));
    // activated comes only from the user's choice, not from a value set by code, so loading the
    // record does not build a frame here.
    connect(m_ui->TIPO, &QComboBox::activated, this, [this] { TIPOClick(); });
    connect(m_ui->btnRegistra, &QPushButton::clicked, m_ui->acnRegistra, &QAction::trigger);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, m_ui->acnAnnulla, &QAction::trigger);
    connect(m_ui->acnRegistra, &QAction::triggered, this, &frmServizi::Registra);
    connect(m_ui->acnAnnulla, &QAction::triggered, this, &frmServizi::Annulla);

    m_ui->grpHeader->setTitle(QStringLiteral("Servizio Interno: ") + QString::number(getNumeroScheda()));
    m_ui->Img118->hide();
    m_ui->TIPO->setFocus();
}

frmServizi::~frmServizi()
{
    unmergeMenu();
    // The controls go before the datasets they show.
    delete m_frame;
    // Left to the base class, these widgets would be destroyed after m_record, because members go
    // before base classes. Hence the explicit order: frame, remaining controls, binder, then the
    // datasets.
    delete takeCentralWidget();
    delete m_binder;
    m_record->dm().CloseRecordDatasets();
}

int frmServizi::getNumeroScheda() const
{
    return m_record->getNumeroScheda();
}

dmdServizi &frmServizi::dm() const
{
    return m_record->dm();
}

QMenu *frmServizi::missionMenu() const
{
    return m_ui->menuMissione;
}

QMenu *frmServizi::missionSubMenu(int index)
{
    switch (index) {
    case 0: return m_ui->menuOrari;
    case 1: return m_ui->menu118;
    case 2: return m_ui->menuUtilita;
    default: return nullptr;
    }
}

void frmServizi::TIPOClick()
{
    // m_frame is a QPointer, so it becomes null by itself when the old frame is deleted. If no
    // frame can be created for the new type, it stays null and commitEdits() skips it.
    const bool replacing = !m_frame.isNull();
    if (replacing) {
        QWidget *old = m_ui->CONTENITORE->takeWidget();
        delete old;
    }
    const int cod = m_record->typeChosen(replacing);
    // Emptied before the new frame is created, so that entries for the old type do not remain;
    // missionSubMenu() hands out these same three menus.
    for (QMenu *menu : {m_ui->menuOrari, m_ui->menu118, m_ui->menuUtilita})
        menu->clear();
    const ServiceCode *code = serviceCode(cod);
    m_ui->Img118->setVisible(code && code->img118);
    ServiceFrame *frame = createServiceFrame(cod, this, *this, dm().IsLive, dm());
    if (!frame)
        return;
    m_frame = frame;
    m_ui->CONTENITORE->setWidget(frame);
    m_record->frameBuilt(cod);
    frame->ActiveAutoComplete(m_autoComplete);
}

void frmServizi::commitEdits()
{
    // As the focus moving to the date would: what is being typed reaches the record.
    m_ui->data_serv->setFocus();
    m_binder->commit();
    if (m_frame)
        m_frame->commitEdits();
}

bool frmServizi::Save()
{
    return m_record->Save();
}

void frmServizi::Registra()
{
    commitEdits();
    m_record->checkAndSave();   // the dashboard's lists follow the commit by themselves
    // A record still being edited after checkAndSave() keeps the window open with its contents.
    if (!dm().isEditing())
        close();
}

void frmServizi::Annulla()
{
    commitEdits();
    // The dialog is passed as a callback, so the record decides when to ask; its result is true
    // only if the user accepted.
    const auto outcome = m_record->cancelService([this](dmdServizi &data) {
        FrmAnnulla dialog(this, data);
        return dialog.exec() == QDialog::Accepted;
    });
    m_ui->data_serv->setFocus();
    if (outcome != ServiceRecord::Outcome::Saved)
        return;
    close();
}

void frmServizi::addToTabs(QTabWidget *tabs)
{
    m_tabs = tabs;
    tabs->addTab(this, QStringLiteral("Nuova Missione (%1)").arg(getNumeroScheda()));
    // Runs at each change of tab, so the menu bar carries this window's menu only while its own
    // page is current.
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_tabs && m_tabs->currentWidget() == this)
            mergeMenu();
        else
            unmergeMenu();
    });
    tabs->setCurrentIndex(tabs->count() - 1);
    // Needed besides the signal: the first page of an empty tab widget becomes current inside
    // addTab(), before the connection exists. When the signal has already merged the menu, the
    // call does nothing.
    mergeMenu();
}

void frmServizi::vehicleChosen(const QString &mezzo)
{
    // The record's own tab is the one shown while its vehicle is chosen.
    if (m_tabs && m_tabs->currentWidget() == this)
        SetCurrentTabCaption(dm().mod(), mezzo, getNumeroScheda());
}

void frmServizi::mergeMenu()
{
    QMenuBar *menuBar = tabStrip().menuBar;
    if (!menuBar || m_mergedInto)
        return;
    m_mergedInto = menuBar;
    m_mergedInto->addMenu(m_ui->menuMissione);
}

void frmServizi::unmergeMenu()
{
    // removeAction() takes the entry off the bar without deleting the menu, which can be merged
    // again later. The QPointer is null if the bar has already gone.
    if (m_mergedInto)
        m_mergedInto->removeAction(m_ui->menuMissione->menuAction());
    m_mergedInto = nullptr;
}

void frmServizi::closeEvent(QCloseEvent *event)
{
    if (!m_record->canClose()) {
        event->ignore();
        return;
    }
    event->accept();
    unmergeMenu();
    if (m_tabs) {
        const int index = m_tabs->indexOf(this);
        if (index >= 0)
            m_tabs->removeTab(index);
        m_tabs->setCurrentIndex(0);
    }
    // Deferred because the window is still handling its own event. Its destructor then calls
    // unmergeMenu() again, which finds nothing left to remove.
    deleteLater();
}

} // namespace quadrillo
