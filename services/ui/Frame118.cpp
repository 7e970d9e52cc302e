/*
 * Turns the shared service frame into the form of a 118 mission and keeps it in step with the
 * record. The constructor lays out three columns, stars the required inputs and connects the
 * handlers, then gives the form its first state, live or correction. From then on the operator's
 * choices reach handlers that read the record through dm(), show or enable the matching rows and
 * store what follows from the choice. Changes made to the record by rules come back through
 * valueChanged, which repaints the colour codes and drops an availability chosen for another
 * vehicle. Resizes of the surrounding viewport take a separate path, which only moves the third
 * column.
 */
#include "services/ui/Frame118.h"

#include "ui_Frame118.h"

#include "registries/ui/FrmOspedali.h"
#include "data/ui/ColumnProxy.h"
#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "data/ui/Accessibility.h"
#include "services/RecordChecks.h"
#include "services/ServiceCodes.h"
#include "services/ui/ColourCodeCombo.h"
#include "services/ui/FrameDescription.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/ServicePanels.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QEvent>
#include <QMenu>

namespace quadrillo {

// Delegates so that the form object exists before the base class is constructed: ServiceFrame is
// initialised ahead of m_ui and already needs the form's panels.
Frame118::Frame118(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod)
    : Frame118(owner, host, isLive, dm, cod, std::make_unique<Ui::Frame118>())
{
}

// The lambda holds a raw pointer because the base class receives it while m_ui is not yet
// constructed. Ownership stays with the parameter until m_ui takes it over, and the form's address
// does not change in that move, so the pointer remains valid.
Frame118::Frame118(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod,
                   std::unique_ptr<Ui::Frame118> form)
    : ServiceFrame(owner, host, isLive, dm, cod,
                   [f = form.get()](QWidget &frame) {
                       auto *columns = new QWidget(&frame);
                       f->setupUi(columns);
                       // Named after setupUi, which gives a name of its own to a widget that has
                       // none.
                       columns->setObjectName(QStringLiteral("Frame118Form"));
                       frame.layout()->addWidget(columns);
                       return panelsOf(*f);
                   }),
      m_ui(std::move(form)), m_after(dm)
{
    setObjectName(QStringLiteral("Frame118"));
    tightenRows(m_ui->col118a->parentWidget());
    const FramePanels &p = panels();
    // What the shared description of code 1 leaves to this frame.
    for (Part part : {Part::Summary, Part::Sms, Part::Map, Part::Position})
        setShown(part, true);
    markRequired({p.crew->CS, p.crew->AUTISTA, p.crew->MILITE, p.crew->CENTRALINO, p.place->INDIRIZZO,
                  p.place->luogo_citta, p.place->MOTIVO, p.request->NUM118, p.request->CLIENTE, p.request->TRASP_A,
                  p.request->ORA_PART, p.outcome->STATO, p.free->ORA_LIB, p.free->KM, p.end->ORA_FINE});
    wire();
    if (IsLive()) {
        copy118Menu(host);
        buildLive();
    } else {
        buildForCorrection();
    }
}

// Defined here, where Ui::Frame118 is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
Frame118::~Frame118() = default;

// ---------------------------------------------------------------- layout

bool Frame118::event(QEvent *event)
{
    // The record's scroll area puts the frame in its viewport: its width is
    // the width the columns have.
    if (event->type() == QEvent::ParentChange && parentWidget() != m_viewport) {
        if (m_viewport)
            m_viewport->removeEventFilter(this);
        // Becomes null when the frame is taken out of its parent. m_viewport is a QPointer, so a
        // viewport destroyed in the meantime also reads as null and is not touched above.
        m_viewport = parentWidget();
        if (m_viewport) {
            m_viewport->installEventFilter(this);
            // The viewport may already have its final size and send no Resize, so the columns are
            // arranged at once.
            reflowColumns(m_viewport->width());
        }
    }
    return ServiceFrame::event(event);
}

bool Frame118::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        reflowColumns(m_viewport->width());
    // Only observes the resize: the event goes on to the base class and is not swallowed here.
    return ServiceFrame::eventFilter(watched, event);
}

// Compares the width with the sum of the three columns' minimum widths and moves the third column
// when the answer changes. With minimums of 300, 280 and 260, a spacing of 6 and margins adding up
// to 18, the columns need 840 + 12 + 18 = 870: a width of 869 stacks, 870 keeps them side by side.
void Frame118::reflowColumns(int width)
{
    Ui::Frame118 &f = *m_ui;
    auto *third = qobject_cast<QBoxLayout *>(f.col118c->layout());
    auto *outer = qobject_cast<QBoxLayout *>(f.frame118Layout);
    if (!third || !outer)
        return;
    // A layout can report a negative spacing when none is set; counted as it is, it would make the
    // needed width too small.
    const int spacing = std::max(0, f.columns118Layout->spacing());
    const int margins = layout() ? layout()->contentsMargins().left() + layout()->contentsMargins().right() : 0;
    // The third column as it stands in a column, whatever its shape now.
    const QBoxLayout::Direction was = third->direction();
    // Measured top to bottom even while stacked. Laid out as a row, the third column would ask for
    // more width, and the result would depend on the current arrangement instead of on the width
    // alone.
    third->setDirection(QBoxLayout::TopToBottom);
    const int needed = f.col118a->minimumSizeHint().width() + f.col118b->minimumSizeHint().width() +
                       f.col118c->minimumSizeHint().width() + 2 * spacing + margins;
    third->setDirection(was);
    const bool stack = width < needed;
    // Most resizes end here, so the column is moved only when the arrangement changes. This relies
    // on m_stacked being true to the layout, starting as false with the third column in
    // columns118Layout.
    if (stack == m_stacked)
        return;
    m_stacked = stack;
    if (stack) {
        f.columns118Layout->removeWidget(f.col118c);
        third->setDirection(QBoxLayout::LeftToRight);
        // Index 1 puts the column directly after the outer layout's first item.
        outer->insertWidget(1, f.col118c);
    } else {
        outer->removeWidget(f.col118c);
        third->setDirection(QBoxLayout::TopToBottom);
        f.columns118Layout->addWidget(f.col118c);
    }
}

void Frame118::tightenRows(QWidget *form)
{
    // Every box of a mission in sight on a laptop screen: the panels' rows
    // and frames closer together than the style's default.
    for (QLayout *layout : form->findChildren<QLayout *>()) {
        // For a grid only the vertical gap changes; setSpacing would also squeeze captions and
        // inputs together sideways. Other layouts are capped at 4: an unset spacing (-1) becomes
        // 4, 10 becomes 4, and 2 stays 2.
        if (auto *grid = qobject_cast<QGridLayout *>(layout))
            grid->setVerticalSpacing(2);
        else
            layout->setSpacing(std::min(layout->spacing() < 0 ? 4 : layout->spacing(), 4));
        // A nested layout reports the widget of its outer layout as parent, so layouts nested
        // inside a group box get these margins too.
        if (qobject_cast<QGroupBox *>(layout->parentWidget())) {
            const QMargins m = layout->contentsMargins();
            layout->setContentsMargins(m.left(), 3, m.right(), 3);
        }
    }
}

void Frame118::markRequired(const QList<QWidget *> &inputs)
{
    // A star after the row of each input a 118 sheet cannot be registered
    // without, in a column of its own beside the panel's rows.
    QHash<QGridLayout *, int> starColumn;
    for (QWidget *input : inputs) {
        auto *grid = qobject_cast<QGridLayout *>(input->parentWidget()->layout());
        const int index = grid ? grid->indexOf(input) : -1;
        // An input that does not sit directly in its panel's grid, for example within a nested
        // layout, gets no star.
        if (index < 0)
            continue;
        // The column is fixed at the first star of each grid, because adding a star makes
        // columnCount grow. In a grid of 3 columns the stars go to column 3; asking again for the
        // second one would give 4 and set the stars out in a staircase.
        if (!starColumn.contains(grid))
            starColumn.insert(grid, grid->columnCount());
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        auto *star = new QLabel(QStringLiteral("*"), input->parentWidget());
        star->setAccessibleName(QStringLiteral("Obbligatorio"));
        star->setToolTip(QStringLiteral("Dato richiesto per registrare la scheda"));
        grid->addWidget(star, row, starColumn.value(grid));
    }
}

void Frame118::copy118Menu(FrameHost &host)
{
    const FramePanels &p = panels();
    // The menu receives the same QAction objects the form uses, not duplicates, so menu and form
    // share one handler and one enabled state. Without a submenu nothing is added.
    if (QMenu *menu = host.missionSubMenu(1)) {
        menu->addAction(p.summary->acnOrari118);
        menu->addAction(m_ui->acnRovoVad);
    }
}

// ---------------------------------------------------------------- wiring

void Frame118::wire()
{
    const FramePanels &p = panels();
    dmdServizi &data = dm();

    // QComboBox emits activated for the operator's choice but not for setCurrentIndex, so showing
    // a stored record does not run the outcome rules over it. The handler reads the outcome from
    // the record, which must therefore hold the new choice by then.
    connect(p.outcome->STATO, &QComboBox::activated, this, [this] { guarded([this] { chooseOutcome(); }); });
    // A forbidden dispatch code is refused when chosen, not while the
    // operator walks past it with the keys.
    onChoiceCommitted(p.request->TRASP_A, [this] { chooseTransportTo(); });
    connect(p.destination->TRASP_R, &QComboBox::activated, this,
            [this] {
                paintColourCode(panels().destination->TRASP_R,
                                colourTone(dm().value(QStringLiteral("trasp_r")).toString()));
            });
    // A colour code set by the outcome rules is coloured as a chosen one.
    connect(data.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
        if (field == QLatin1String("trasp_a") || field == QLatin1String("trasp_r")) {
            QComboBox *combo =
                field == QLatin1String("trasp_a") ? panels().request->TRASP_A : panels().destination->TRASP_R;
            const ColourTone tone = colourTone(dm().value(field).toString());
            // A code without a tone of its own leaves the list's present colour alone.
            if (tone != ColourTone::Unchanged)
                paintColourCode(combo, tone);
        } else if (field == QLatin1String("mezzo")) {
            vehicleChanged();
        }
    });
    connect(p.otherVehicles->chkMSA, &QCheckBox::toggled, this, &Frame118::equipeRule);
    connect(p.otherVehicles->chkEli, &QCheckBox::toggled, this, &Frame118::equipeRule);

    // Where the vehicle goes after the mission.
    QComboBox *standby = p.end->COLONNINA;
    // The standby table belongs to the shared data module and may already be open; it is opened
    // here only when needed.
    DataSet *points = dm().mod().TblColonnine;
    if (!points->isOpen())
        points->open();
    bindTableDropDown(standby, points, {QStringLiteral("colonnina"), QStringLiteral("comune")});
    standby->setCurrentIndex(-1);
    // After a reset the old row number may stand for another point, so the list goes back to no
    // selection.
    connect(points, &QAbstractItemModel::modelReset, this, [standby] { standby->setCurrentIndex(-1); });
    p.end->POSIZIONE->setCurrentIndex(-1);
    connect(p.end->POSIZIONE, &QComboBox::activated, this, &Frame118::chooseAvailability);
    connect(standby, &QComboBox::activated, this, &Frame118::COLONNINAChoose);
    // The detach reason is a field of DataSetOrariDispo and not of the service record, hence a
    // binder of its own.
    m_periodBinder = new FieldBinder(data.DataSetOrariDispo, this);
    m_periodBinder->lookup(p.end->MOTIVOSTACCO, QStringLiteral("motivo_stacco"), data.TblMotiviStacco,
                           QStringLiteral("motivo"));

    connect(p.summary->Btn118, &QPushButton::clicked, p.summary->acnOrari118, &QAction::trigger);
    connect(p.summary->acnOrari118, &QAction::triggered, this, [this] { guarded([this] { showSummary(); }); });
    connect(m_ui->acnRovoVad, &QAction::triggered, this,
            [] { showWarning(QStringLiteral("Funzione ancora non implementata")); });
    connect(p.place->GetMap, &QPushButton::clicked, this, [this] { guarded([this] { showMap(); }); });
    connect(p.destination->btnOspedaliTo, &QToolButton::clicked, this,
            [this] { guarded([this] { btnOspedaliToClick(); }); });
    connect(p.sms->btnSms, &QPushButton::clicked, this, [this] { guarded([this] { btnSmsClick(); }); });
}

// A live mission starts without the transport part. The four controls disabled here are the ones
// applyOutcomeForm enables again once an outcome with transport is chosen.
void Frame118::buildLive()
{
    const FramePanels &p = panels();
    setTransportShown(false);
    hideStandbyAndReason();
    setInterruptedShown(false);
    for (QWidget *w : std::initializer_list<QWidget *>{p.outcome->nPz1, p.outcome->nPz2, p.persons->Btntrasp,
                                                       p.outcome->chkBoxEquipe})
        w->setEnabled(false);
}

void Frame118::buildForCorrection()
{
    const FramePanels &p = panels();
    p.end->POSIZIONE->setEnabled(false);
    p.end->COLONNINA->setEnabled(false);
    hideStandbyAndReason();
    setInterruptedShown(false);
    // The stored flags stay as they are: "DAE a bordo" follows the crew
    // leader only when the operator chooses another one here.
    // A stored outcome shows its form; the values stored with it are kept
    // (the rules would clear the transport code of an outcome 2 or 3).
    if (dm().value(QStringLiteral("stato")).toString() != OutcomeRegolare)
        applyOutcomeForm(outcomeEffect(outcomeCode(dm())));
    else
        p.destination->btnOspedaliTo->show();
    // Comes after applyOutcomeForm, which removes the colour of the transport code.
    paintFromRecord();
    // Set last because applyOutcomeForm decides the same box by the outcome's effect; here the
    // stored outcome must be the regular one and a support must be ticked.
    p.outcome->chkBoxEquipe->setEnabled(regolare() && supportCalled());
}

// ---------------------------------------------------------------- outcome

bool Frame118::supportCalled() const
{
    // A medical team comes with the advanced support or the helicopter.
    return panels().otherVehicles->chkMSA->isChecked() || panels().otherVehicles->chkEli->isChecked();
}

bool Frame118::regolare() const
{
    // Asks for a record first, so no outcome is read when there is none.
    return dm().hasRecord() && dm().value(QStringLiteral("stato")).toString() == OutcomeRegolare;
}

void Frame118::setTransportShown(bool shown)
{
    setTransportPartShown(shown);
}

// The two captions label the same time and exclude each other; an interrupted mission also loses
// its on-site row.
void Frame118::setInterruptedShown(bool interrupted)
{
    const FramePanels &p = panels();
    p.free->lblOraLib->setVisible(!interrupted);
    p.free->lblOraInterrotta->setVisible(interrupted);
    setShown(Part::OnSite, !interrupted);
}

// First takes the form back to the state without transport, then opens what the effect grants, so
// nothing shown for the previous outcome stays behind.
void Frame118::applyOutcomeForm(const OutcomeEffect &effect)
{
    const FramePanels &p = panels();
    unpaintColourCode(p.destination->TRASP_R);
    p.destination->TRASP_R->setEnabled(true);
    setTransportShown(false);
    for (QWidget *w : std::initializer_list<QWidget *>{p.outcome->nPz1, p.outcome->nPz2, p.persons->Btntrasp,
                                                       p.outcome->chkBoxEquipe})
        w->setEnabled(false);
    setInterruptedShown(effect.interrupted);
    // With a fixed colour the return code is visible but locked. It is shown after the transport
    // part has been hidden, otherwise it could disappear with it.
    if (effect.fixedTransportColour) {
        p.destination->lblTraspR->show();
        p.destination->TRASP_R->show();
        p.destination->TRASP_R->setEnabled(false);
    }
    if (effect.transport) {
        for (QWidget *w : std::initializer_list<QWidget *>{p.outcome->nPz1, p.outcome->nPz2, p.persons->Btntrasp})
            w->setEnabled(true);
        // The stored transports decide the patient button: 2 or more tick nPz2, while 0 or 1 tick
        // nPz1.
        if (dm().DataSetTrasport->count() >= 2)
            p.outcome->nPz2->setChecked(true);
        else
            p.outcome->nPz1->setChecked(true);
        setTransportShown(true);
        p.price->COSTO->show();
        p.outcome->chkBoxEquipe->setEnabled(supportCalled());
    }
}

// The effect is worked out once from the outcome, then applied to the form and to the record.
// Painting comes last because applyOutcomeForm has removed the colour of the return code and
// applyOutcome may have changed the codes.
void Frame118::chooseOutcome()
{
    const OutcomeEffect effect = outcomeEffect(outcomeCode(dm()));
    applyOutcomeForm(effect);
    applyOutcome(dm(), effect);
    paintFromRecord();
}

void Frame118::paintFromRecord()
{
    const FramePanels &p = panels();
    paintColourCode(p.request->TRASP_A, colourTone(dm().value(QStringLiteral("trasp_a")).toString()));
    paintColourCode(p.destination->TRASP_R, colourTone(dm().value(QStringLiteral("trasp_r")).toString()));
}

void Frame118::equipeRule(bool ticked)
{
    const FramePanels &p = panels();
    if (ticked)
        p.outcome->chkBoxEquipe->setEnabled(regolare());
    else
        p.outcome->chkBoxEquipe->setEnabled(supportCalled());
}

// ---------------------------------------------------------------- colour codes

QColor Frame118::colourShown(QComboBox *combo) const
{
    return colourCodeShown(combo);
}

void Frame118::chooseTransportTo()
{
    const FramePanels &p = panels();
    const QString word = dm().value(QStringLiteral("trasp_a")).toString();
    if (refusedAsDispatchColour(word)) {
        showWarning(InvalidColourMessage);
        // Clearing the field can itself raise valueChanged and repaint the list, so the white is
        // painted afterwards and has the last word. The focus then returns to the list for another
        // choice.
        binder().clear(QStringLiteral("trasp_a"));
        paintColourCode(p.request->TRASP_A, ColourTone::White);
        p.request->TRASP_A->setFocus();
        return;
    }
    paintColourCode(p.request->TRASP_A, colourTone(word));
}

// ---------------------------------------------------------------- after the mission

void Frame118::vehicleChanged()
{
    const FramePanels &p = panels();
    // An end of availability chosen for the previous vehicle does not move
    // to the new one.
    if (m_after.choice() == Availability::None)
        return;
    m_after.reset();
    // Setting the index from code does not emit activated, so chooseAvailability does not run and
    // nothing is stored for the new vehicle.
    p.end->POSIZIONE->setCurrentIndex(-1);
    hideStandbyAndReason();
}

void Frame118::chooseAvailability(int index)
{
    const FramePanels &p = panels();
    if (index < -1 || index > int(Availability::OnTheRoad))
        return;
    // The cast holds only while the list's items stand in the order of the Availability values.
    const auto choice = Availability(index);
    // Edits still pending are stored before the choice acts on the record. Hiding both follow-up
    // rows next leaves at most the one that belongs to the new choice; the standby point itself is
    // stored later by COLONNINAChoose.
    commitEdits();
    hideStandbyAndReason();
    if (choice == Availability::AtStandby) {
        p.end->lblColonnina->show();
        p.end->COLONNINA->show();
        p.end->COLONNINA->setCurrentIndex(-1);
    } else if (choice == Availability::OutOfService) {
        p.end->lblMotivoStacco->show();
        p.end->MOTIVOSTACCO->show();
    }
    // The choice may change the number of transports. Going from 1 to 2 refreshes the persons
    // button and recomputes the price; going from 2 to 1 refreshes the button alone.
    const int before = dm().DataSetTrasport->count();
    guarded([&] { m_after.choose(choice, p.outcome->nPz2->isChecked() ? 2 : 1); });
    if (choice == Availability::OutOfService)
        p.end->MOTIVOSTACCO->setFocus();
    if (dm().DataSetTrasport->count() != before) {
        updateTrasportButton();
        if (dm().DataSetTrasport->count() >= 2)
            guarded([this] { CalcolaCosto(); });
    }
}

// The list's row is used directly as a row of TblColonnine, so the list must show the table in its
// own order. A row outside the table, such as -1 for no selection, is ignored.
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
    const FramePanels &p = panels();
    const int index = p.end->POSIZIONE->currentIndex();
    if (index < 0)
        return {};
    return availabilityText(Availability(index), p.end->MOTIVOSTACCO->currentText());
}

// ---------------------------------------------------------------- summary and buttons

void Frame118::showSummary()
{
    const FramePanels &p = panels();
    // Stores the field still being edited, so that the summary shows it.
    commitEdits();
    // One dialog is kept as a child of the frame and refilled at each opening; the QPointer turns
    // null if it is destroyed, and a new one is then made.
    if (!m_summary)
        m_summary = new FrmChiusuraMissione(this);
    m_summary->fill(missionSummary(dm()), availabilityShown(), colourShown(p.destination->TRASP_R));
    m_summary->exec();
}

void Frame118::btnOspedaliToClick()
{
    const FramePanels &p = panels();
    commitEdits();
    // The focus moves on to the return code only when the picker reports success; otherwise it is
    // left as it is.
    if (FrmOspedali::pickInto(this, *dm().DataSetServizi, HospitalEnd::Destination, *dm().tblOspedali))
        p.destination->TRASP_R->setFocus();
}

} // namespace quadrillo
