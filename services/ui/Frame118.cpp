#include "services/ui/Frame118.h"

#include "ui_Frame118.h"
#include "ui_ServiceFrame.h"

#include "admin/ui/FrmOspedali.h"
#include "data/ui/ColumnProxy.h"
#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "data/ui/Accessibility.h"
#include "services/RecordChecks.h"
#include "services/ServiceCodes.h"
#include "services/ui/ColourCodeCombo.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/MissionSms.h"
#include "shell/ui/Extensions.h"

#include <QBoxLayout>
#include <QEvent>
#include <QStyle>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>

namespace quadrillo {

namespace {
const QString kShared = QStringLiteral("shared_");

// The widgets of a layout in the order of its items, nested layouts and
// group boxes included.
void collectInOrder(QLayout *layout, QList<QWidget *> &out)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            out << w;
            collectInOrder(w->layout(), out);
        } else {
            collectInOrder(item->layout(), out);
        }
    }
}

void hideLayoutWidgets(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            w->hide();
        else if (item->layout())
            hideLayoutWidgets(item->layout());
    }
}

const bool registered = registerServiceFrame(1, [](QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod) {
    return static_cast<ServiceFrame *>(new Frame118(owner, host, isLive, dm, cod));
});
} // namespace

Frame118::Frame118(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod)
    : ServiceFrame(owner, host, isLive, dm, cod), m_form(std::make_unique<Ui::Frame118>()), m_after(dm)
{
    auto *form = new QWidget(this);
    m_form->setupUi(form);
    form->setObjectName(QStringLiteral("Frame118Form"));
    setObjectName(QStringLiteral("Frame118"));
    adoptSharedControls(form);
    setTabChain(form);
    wire();
    if (IsLive()) {
        copy118Menu(host);
        buildLive();
    } else {
        buildForCorrection();
    }
}

Frame118::~Frame118() = default;

// ---------------------------------------------------------------- layout

bool Frame118::event(QEvent *event)
{
    // The record's scroll area puts the frame in its viewport: its width is
    // the width the columns have.
    if (event->type() == QEvent::ParentChange && parentWidget() != m_viewport) {
        if (m_viewport)
            m_viewport->removeEventFilter(this);
        m_viewport = parentWidget();
        if (m_viewport) {
            m_viewport->installEventFilter(this);
            reflowColumns(m_viewport->width());
        }
    }
    return ServiceFrame::event(event);
}

bool Frame118::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        reflowColumns(m_viewport->width());
    return ServiceFrame::eventFilter(watched, event);
}

void Frame118::reflowColumns(int width)
{
    Ui::Frame118 &f = *m_form;
    auto *third = qobject_cast<QBoxLayout *>(f.col118c->layout());
    auto *outer = qobject_cast<QBoxLayout *>(f.frame118Layout);
    if (!third || !outer)
        return;
    const int spacing = std::max(0, f.columns118Layout->spacing());
    const int margins = layout() ? layout()->contentsMargins().left() + layout()->contentsMargins().right() : 0;
    // The third column as it stands in a column, whatever its shape now.
    const QBoxLayout::Direction was = third->direction();
    third->setDirection(QBoxLayout::TopToBottom);
    const int needed = f.col118a->minimumSizeHint().width() + f.col118b->minimumSizeHint().width() +
                       f.col118c->minimumSizeHint().width() + 2 * spacing + margins;
    third->setDirection(was);
    const bool stack = width < needed;
    if (stack == m_stacked)
        return;
    m_stacked = stack;
    if (stack) {
        f.columns118Layout->removeWidget(f.col118c);
        third->setDirection(QBoxLayout::LeftToRight);
        outer->insertWidget(1, f.col118c);
    } else {
        outer->removeWidget(f.col118c);
        third->setDirection(QBoxLayout::TopToBottom);
        f.columns118Layout->addWidget(f.col118c);
    }
}

void Frame118::adoptSharedControls(QWidget *form)
{
    // Each place of the 118 form named "shared_X" takes the control X of the
    // shared frame; the shared frame's own arrangement is left empty, hidden.
    QStringList missing;
    const QList<QWidget *> places = form->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^shared_")));
    for (QWidget *place : places) {
        const QString name = place->objectName().mid(kShared.size());
        QWidget *control = nullptr;
        for (QWidget *w : findChildren<QWidget *>(name))
            if (!form->isAncestorOf(w))
                control = control ? control : w;
        QLayout *target = place->parentWidget() ? place->parentWidget()->layout() : nullptr;
        if (!control || !target) {
            missing << name;
            continue;
        }
        const bool hidden = control->isHidden();
        if (QWidget *from = control->parentWidget(); from && from->layout())
            from->layout()->removeWidget(control);
        delete target->replaceWidget(place, control);
        delete place;
        control->setVisible(!hidden);
    }
    if (!missing.isEmpty())
        throw Error(QStringLiteral("Scheda 118: controlli non trovati: ") + missing.join(QStringLiteral(", ")));

    QLayout *shared = layout();
    hideLayoutWidgets(shared);
    if (auto *box = qobject_cast<QBoxLayout *>(shared))
        box->insertWidget(0, form, 1);
    else
        shared->addWidget(form);
}

void Frame118::setTabChain(QWidget *form)
{
    QList<QWidget *> widgets;
    collectInOrder(form->layout(), widgets);
    QWidget *previous = nullptr;
    for (QWidget *w : std::as_const(widgets)) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void Frame118::copy118Menu(FrameHost &host)
{
    if (QMenu *menu = host.missionSubMenu(1)) {
        menu->addAction(m_form->acnOrari118);
        menu->addAction(m_form->acnRovoVad);
    }
}

// ---------------------------------------------------------------- wiring

void Frame118::wire()
{
    Ui::ServiceFrame &s = ui();
    dmdServizi &data = dm();

    connect(s.STATO, &QComboBox::activated, this, [this] { guarded([this] { chooseOutcome(); }); });
    // A forbidden dispatch code is refused when chosen, not while the
    // operator walks past it with the keys.
    onChoiceCommitted(s.TRASP_A, [this] { chooseTransportTo(); });
    connect(s.TRASP_R, &QComboBox::activated, this,
            [this] { paintColourCode(ui().TRASP_R, colourTone(dm().value(QStringLiteral("trasp_r")).toString())); });
    // A colour code set by the outcome rules is coloured as a chosen one.
    connect(data.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
        if (field == QLatin1String("trasp_a") || field == QLatin1String("trasp_r")) {
            QComboBox *combo = field == QLatin1String("trasp_a") ? ui().TRASP_A : ui().TRASP_R;
            const ColourTone tone = colourTone(dm().value(field).toString());
            if (tone != ColourTone::Unchanged)
                paintColourCode(combo, tone);
        } else if (field == QLatin1String("mezzo")) {
            vehicleChanged();
        }
    });
    connect(s.chkMSA, &QCheckBox::toggled, this, &Frame118::equipeRule);
    connect(s.chkEli, &QCheckBox::toggled, this, &Frame118::equipeRule);

    // Where the vehicle goes after the mission.
    QComboBox *standby = m_form->COLONNINA;
    DataSet *points = dm().mod().TblColonnine;
    if (!points->isOpen())
        points->open();
    bindTableDropDown(standby, points, {QStringLiteral("colonnina"), QStringLiteral("comune")});
    standby->setCurrentIndex(-1);
    connect(points, &QAbstractItemModel::modelReset, this, [standby] { standby->setCurrentIndex(-1); });
    m_form->POSIZIONE->setCurrentIndex(-1);
    connect(m_form->POSIZIONE, &QComboBox::activated, this, &Frame118::chooseAvailability);
    connect(standby, &QComboBox::activated, this, &Frame118::COLONNINAChoose);
    m_periodBinder = new FieldBinder(data.DataSetOrariDispo, this);
    m_periodBinder->lookup(m_form->MOTIVOSTACCO, QStringLiteral("motivo_stacco"), data.TblMotiviStacco,
                           QStringLiteral("motivo"));

    connect(m_form->Btn118, &QPushButton::clicked, m_form->acnOrari118, &QAction::trigger);
    connect(m_form->acnOrari118, &QAction::triggered, this, [this] { guarded([this] { showSummary(); }); });
    connect(m_form->acnRovoVad, &QAction::triggered, this,
            [] { showWarning(QStringLiteral("Funzione ancora non implementata")); });
    connect(m_form->GetMap, &QPushButton::clicked, this, [this] { guarded([this] { showMap(); }); });
    connect(m_form->btnOspedaliTo, &QToolButton::clicked, this, [this] { guarded([this] { btnOspedaliToClick(); }); });
    connect(m_form->btnSms, &QPushButton::clicked, this, [this] { guarded([this] { btnSmsClick(); }); });
}

void Frame118::buildLive()
{
    setTransportShown(false);
    hideStandbyAndReason();
    setInterruptedShown(false);
    for (QWidget *w : std::initializer_list<QWidget *>{ui().nPz1, ui().nPz2, ui().Btntrasp, ui().chkBoxEquipe})
        w->setEnabled(false);
}

void Frame118::buildForCorrection()
{
    Ui::ServiceFrame &s = ui();
    m_form->POSIZIONE->setEnabled(false);
    m_form->COLONNINA->setEnabled(false);
    hideStandbyAndReason();
    setInterruptedShown(false);
    // The crew leader's defibrillator qualification, as when he is chosen.
    emit binder().edited(QStringLiteral("cs"));
    // A stored outcome shows its form; the values stored with it are kept
    // (the rules would clear the transport code of an outcome 2 or 3).
    if (dm().value(QStringLiteral("stato")).toString() != OutcomeRegolare)
        applyOutcomeForm(outcomeEffect(outcomeCode(dm())));
    else
        m_form->btnOspedaliTo->show();
    paintFromRecord();
    s.chkBoxEquipe->setEnabled(regolare() && (s.chkMSA->isChecked() || s.chkEli->isChecked()));
}

// ---------------------------------------------------------------- outcome

bool Frame118::regolare() const
{
    return dm().hasRecord() && dm().value(QStringLiteral("stato")).toString() == OutcomeRegolare;
}

void Frame118::setTransportShown(bool shown)
{
    Ui::ServiceFrame &s = ui();
    for (QWidget *w : std::initializer_list<QWidget *>{
             s.lblOraCaric, s.ORA_CARIC, s.sbcaricato, s.lblF8, s.lblDestinaz, s.DESTINAZ, s.lblDestCitta,
             s.destinaz_citta, s.lblTraspR, s.TRASP_R, s.lblOraDest, s.ORA_DEST, s.sbdestinazione, s.lblF9,
             m_form->btnOspedaliTo})
        w->setVisible(shown);
}

void Frame118::setInterruptedShown(bool interrupted)
{
    Ui::ServiceFrame &s = ui();
    s.lblOraLib->setVisible(!interrupted);
    m_form->lblOraInterrotta->setVisible(interrupted);
    for (QWidget *w : std::initializer_list<QWidget *>{s.lblOraPosto, s.ORA_POSTO, s.sbposto, s.lblF7})
        w->setVisible(!interrupted);
}

void Frame118::applyOutcomeForm(const OutcomeEffect &effect)
{
    Ui::ServiceFrame &s = ui();
    unpaintColourCode(s.TRASP_R);
    s.TRASP_R->setEnabled(true);
    setTransportShown(false);
    for (QWidget *w : std::initializer_list<QWidget *>{s.nPz1, s.nPz2, s.Btntrasp, s.chkBoxEquipe})
        w->setEnabled(false);
    setInterruptedShown(effect.interrupted);
    if (effect.fixedTransportColour) {
        s.lblTraspR->show();
        s.TRASP_R->show();
        s.TRASP_R->setEnabled(false);
    }
    if (effect.transport) {
        for (QWidget *w : std::initializer_list<QWidget *>{s.nPz1, s.nPz2, s.Btntrasp})
            w->setEnabled(true);
        if (dm().DataSetTrasport->count() >= 2)
            s.nPz2->setChecked(true);
        else
            s.nPz1->setChecked(true);
        setTransportShown(true);
        s.COSTO->show();
        s.chkBoxEquipe->setEnabled(s.chkMSA->isChecked() || s.chkEli->isChecked());
    }
}

void Frame118::chooseOutcome()
{
    const OutcomeEffect effect = outcomeEffect(outcomeCode(dm()));
    applyOutcomeForm(effect);
    applyOutcome(dm(), effect);
    paintFromRecord();
}

void Frame118::paintFromRecord()
{
    paintColourCode(ui().TRASP_A, colourTone(dm().value(QStringLiteral("trasp_a")).toString()));
    paintColourCode(ui().TRASP_R, colourTone(dm().value(QStringLiteral("trasp_r")).toString()));
}

void Frame118::equipeRule(bool ticked)
{
    Ui::ServiceFrame &s = ui();
    if (ticked)
        s.chkBoxEquipe->setEnabled(regolare());
    else
        s.chkBoxEquipe->setEnabled(s.chkMSA->isChecked() || s.chkEli->isChecked());
}

// ---------------------------------------------------------------- colour codes

QColor Frame118::colourShown(QComboBox *combo) const
{
    return colourCodeShown(combo);
}

void Frame118::chooseTransportTo()
{
    const QString word = dm().value(QStringLiteral("trasp_a")).toString();
    if (refusedAsDispatchColour(word)) {
        showWarning(InvalidColourMessage);
        binder().clear(QStringLiteral("trasp_a"));
        paintColourCode(ui().TRASP_A, ColourTone::White);
        ui().TRASP_A->setFocus();
        return;
    }
    paintColourCode(ui().TRASP_A, colourTone(word));
}

// ---------------------------------------------------------------- after the mission

void Frame118::hideStandbyAndReason()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_form->lblColonnina, m_form->COLONNINA, m_form->lblMotivoStacco,
                                                       m_form->MOTIVOSTACCO})
        w->hide();
}

void Frame118::vehicleChanged()
{
    // An end of availability chosen for the previous vehicle does not move
    // to the new one.
    if (m_after.choice() == Availability::None)
        return;
    m_after.reset();
    m_form->POSIZIONE->setCurrentIndex(-1);
    hideStandbyAndReason();
}

void Frame118::chooseAvailability(int index)
{
    if (index < -1 || index > int(Availability::OnTheRoad))
        return;
    const auto choice = Availability(index);
    commitEdits();
    hideStandbyAndReason();
    if (choice == Availability::AtStandby) {
        m_form->lblColonnina->show();
        m_form->COLONNINA->show();
        m_form->COLONNINA->setCurrentIndex(-1);
    } else if (choice == Availability::OutOfService) {
        m_form->lblMotivoStacco->show();
        m_form->MOTIVOSTACCO->show();
    }
    const int before = dm().DataSetTrasport->count();
    guarded([&] { m_after.choose(choice, ui().nPz2->isChecked() ? 2 : 1); });
    if (choice == Availability::OutOfService)
        m_form->MOTIVOSTACCO->setFocus();
    if (dm().DataSetTrasport->count() != before) {
        updateTrasportButton();
        if (dm().DataSetTrasport->count() >= 2)
            guarded([this] { CalcolaCosto(); });
    }
}

void Frame118::COLONNINAChoose(int row)
{
    DataSet *points = dm().mod().TblColonnine;
    if (row < 0 || row >= points->count())
        return;
    const QString point = points->value(row, QStringLiteral("colonnina")).toString();
    guarded([&] { m_after.chooseStandby(point); });
}

QString Frame118::availabilityShown() const
{
    const int index = m_form->POSIZIONE->currentIndex();
    if (index < 0)
        return {};
    return availabilityText(Availability(index), m_form->MOTIVOSTACCO->currentText());
}

// ---------------------------------------------------------------- summary and buttons

void Frame118::showSummary()
{
    commitEdits();
    if (!m_summary)
        m_summary = new FrmChiusuraMissione(this);
    m_summary->fill(missionSummary(dm()), availabilityShown(), colourShown(ui().TRASP_R));
    m_summary->exec();
}

void Frame118::showMap()
{
    commitEdits();
    const QString town = ui().luogo_citta->text().trimmed();
    const QString street = ui().INDIRIZZO->text().trimmed().toUpper();
    if (town.isEmpty() || street.isEmpty()) {
        showWarning(QStringLiteral("Inserire un'indirizzo valido."));
        return;
    }
    if (const AddressLocator locate = addressLocator())
        locate(*this, town, QString(), street);
    else
        ShowNotImplemented();
}

void Frame118::btnOspedaliToClick()
{
    commitEdits();
    if (FrmOspedali::pickInto(this, *dm().DataSetServizi, HospitalEnd::Destination, *dm().tblOspedali))
        ui().TRASP_R->setFocus();
}

void Frame118::btnSmsClick()
{
    commitEdits();
    showMissionSms(*this, dm());
}

} // namespace quadrillo
