/*
 * Drives the window that looks up streets in a register and shows places, routes and coordinates
 * on a map. A key or mouse release in a destination box runs lookUpStreets(), which fills
 * m_streets; m_open, m_current and m_editingNote hold the state of that look-up, and showStreet()
 * redraws the labels, note and buttons from them. Ricerca() takes the current row, or the typed
 * text when no row was found, and goes through IndividuaSuMappa() or CalcolaPercorso() to
 * SendToNavigate(), where the map loads an address. The map comes from a plug-in and may be
 * absent, so m_map is tested before use.
 */
#include "shell/ui/FrmStrade.h"

#include "ui_FrmStrade.h"

#include "data/ErrorHandler.h"
#include "data/FeaturePlugins.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "data/ui/Utils.h"
#include "shell/MapAddress.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/MapMenus.h"
#include "shell/ui/MapView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>

namespace quadrillo {

QPointer<FrmStrade> FrmStrade::s_instance;

namespace {
const QString NoCoordinates = QStringLiteral("Latitudine: n/a\nLongitudine: n/a");
} // namespace

// The two status labels must exist before createMap(), which connects the first to the hovered
// link; the second shows the address being loaded and then the end of the load.
FrmStrade::FrmStrade(ModServ &mod, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::FrmStrade>()), m_mod(mod), m_register(mod.connection())
{
    m_ui->setupUi(this);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(this);
        // Addresses and link texts are shown as they are, never read as markup.
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_ui->SB->addWidget(m_panels[i], i);
    }
    auto &f = *m_ui;
    for (QLineEdit *box : {f.to_via, f.to_comune, f.to_provincia, f.da_via, f.da_comune, f.da_provincia})
        enterUpperCase(box);
    // Only the destination boxes are watched, because the register is searched by destination and
    // not by starting point.
    for (QLineEdit *box : {f.to_via, f.to_comune, f.to_provincia})
        box->installEventFilter(this);
    // Return acts on the key press, so Ricerca() works with the look-up left by the previous key;
    // the release that follows then runs the look-up again.
    connect(f.to_comune, &QLineEdit::returnPressed, this, [this] { guarded([this] { Ricerca(); }); });
    connect(f.to_provincia, &QLineEdit::returnPressed, this, [this] { guarded([this] { Ricerca(); }); });

    connect(f.chkPartenzaSede, &QCheckBox::toggled, this, [this](bool on) { startFromSeat(on); });
    // The tick box is applied again as it stands: ticked, the seat is written back; unticked, the
    // three starting boxes are emptied.
    for (QRadioButton *choice : {f.rbPercorso, f.rbDestinazione})
        connect(choice, &QRadioButton::clicked, this, [this] { startFromSeat(m_ui->chkPartenzaSede->isChecked()); });

    // The inner lambda takes no arguments, so the bool sent by clicked and triggered is dropped
    // and one helper serves every member function without parameters.
    auto bind = [this](auto *sender, auto signal, auto body) {
        connect(sender, signal, this, [this, body] { guarded([this, body] { (this->*body)(); }); });
    };
    bind(f.btnPulisci, &QPushButton::clicked, &FrmStrade::Pulisci);
    bind(f.actPulisci, &QAction::triggered, &FrmStrade::Pulisci);
    bind(f.btnRicerca, &QPushButton::clicked, &FrmStrade::Ricerca);
    bind(f.actRicerca, &QAction::triggered, &FrmStrade::Ricerca);
    bind(f.actTrovaSede, &QAction::triggered, &FrmStrade::TrovaSede);
    bind(f.btnAggiornaStrade, &QToolButton::clicked, &FrmStrade::lookUpStreets);
    bind(f.btnModificaNote, &QPushButton::clicked, &FrmStrade::editNote);
    bind(f.btnSalvaNote, &QPushButton::clicked, &FrmStrade::saveNote);
    bind(f.btnAnnullaNote, &QPushButton::clicked, &FrmStrade::cancelNote);
    connect(f.btnChiudi, &QPushButton::clicked, this, [this] {
        Pulisci();
        close();
    });
    connect(f.actExit, &QAction::triggered, this, &QWidget::close);
    // The four buttons pass their row unchecked, since setCurrentStreet() ignores one out of
    // range: with no streets, "last" asks for row -1 and nothing happens.
    connect(f.btnPrimo, &QToolButton::clicked, this, [this] { setCurrentStreet(0); });
    connect(f.btnPrecedente, &QToolButton::clicked, this, [this] { setCurrentStreet(m_current - 1); });
    connect(f.btnSuccessivo, &QToolButton::clicked, this, [this] { setCurrentStreet(m_current + 1); });
    connect(f.btnUltimo, &QToolButton::clicked, this, [this] { setCurrentStreet(int(m_streets.size()) - 1); });

    createMap();

    guarded([this] { refreshMapMenus(); });
    resetCoordinates();
    showStreet();
    // setupUi() set the initial tick before toggled was connected, so the starting boxes have to
    // be filled by hand here.
    startFromSeat(f.chkPartenzaSede->isChecked());
    if (m_mod.settings.autoComplete) {
        guarded([this] {
            // Each destination box is paired with its column of the ortelio table; the town box,
            // for one, takes its suggestions from citta.
            const std::pair<QLineEdit *, const char *> boxes[] = {
                {m_ui->to_via, "via"}, {m_ui->to_comune, "citta"}, {m_ui->to_provincia, "provincia"}};
            for (const auto &[box, column] : boxes) {
                QStringList suggestions;
                DistinctValues(m_mod.connection(), QLatin1String(column), QStringLiteral("ortelio"), suggestions);
                AttachAutoComplete(box, suggestions);
            }
        });
    }
}

FrmStrade::~FrmStrade()
{
    // The override cursor belongs to the whole application: destroyed in the middle of a load, the
    // window would otherwise leave the busy cursor on for the others.
    if (m_busy)
        QApplication::restoreOverrideCursor();
    // Only ensureInstance() registers a window, so one built directly must not clear another's
    // entry.
    if (s_instance == this)
        s_instance = nullptr;
}

FrmStrade *FrmStrade::instance()
{
    return s_instance;
}

FrmStrade &FrmStrade::ensureInstance(ModServ &mod, QWidget &mainWindow)
{
    if (!s_instance) {
        s_instance = new FrmStrade(mod);
        FrmStrade *window = s_instance;
        // The window is created without a parent, so the end of the main window is what deletes
        // it. Using the window itself as the connection's context drops the connection if it goes
        // first, which prevents a second delete.
        QObject::connect(&mainWindow, &QObject::destroyed, window, [window] { delete window; });
    }
    return *s_instance;
}

// ---------------------------------------------------------------- map

void FrmStrade::createMap()
{
    // With the plug-in the function ends at the return inside the if; what follows it builds the
    // replacement text and turns off the controls that need a map.
    auto &f = *m_ui;
    QString problem;
    if (auto *plugin = loadFeaturePlugin<MapViewPlugin>(QString::fromLatin1(MapViewPluginFile),
                                                        QuadrilloMapViewPlugin_iid, problem)) {
        m_map = plugin->createMapView(f.mapHost);
        m_map->setObjectName(QStringLiteral("Browser"));
        m_map->setAccessibleName(QStringLiteral("Mappa"));
        f.mapHost->layout()->addWidget(m_map);
        // The web view: progress, status and history.
        connect(f.actInterrompi, &QAction::triggered, m_map, &MapView::stop);
        connect(f.actRefresh, &QAction::triggered, m_map, &MapView::reload);
        connect(f.actIndietro, &QAction::triggered, m_map, &MapView::back);
        connect(f.actAvanti, &QAction::triggered, m_map, &MapView::forward);
        connect(m_map, &MapView::loadProgress, f.ProgressBar, &QProgressBar::setValue);
        connect(m_map, &MapView::loadFinished, this, [this] {
            m_ui->ProgressBar->setValue(100);
            m_panels[1]->setText(QStringLiteral("Pagina caricata"));
            // Loads not started by SendToNavigate(), such as a followed link or the blank page at
            // closing, set no cursor. Restoring without this test would remove an override cursor
            // set by someone else.
            if (m_busy) {
                m_busy = false;
                QApplication::restoreOverrideCursor();
            }
        });
        connect(m_map, &MapView::linkHovered, m_panels[0], &QLabel::setText);
        filterRightClicks(m_map);
        return;
    }
    // Without the map the street register still answers.
    const QString text = QStringLiteral("La mappa non può essere mostrata: %1.").arg(problem);
    auto *missing = new QLabel(text, f.mapHost);
    missing->setObjectName(QStringLiteral("lblMappaMancante"));
    missing->setTextFormat(Qt::PlainText);
    missing->setWordWrap(true);
    missing->setAlignment(Qt::AlignCenter);
    // Focus and text selection by keyboard let the reason be reached and copied without a mouse.
    missing->setFocusPolicy(Qt::StrongFocus);
    missing->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    missing->setAccessibleName(QStringLiteral("Mappa"));
    f.mapHost->layout()->addWidget(missing);
    for (QAction *action : {f.actInterrompi, f.actRefresh, f.actIndietro, f.actAvanti})
        action->setEnabled(false);
    f.ProgressBar->setEnabled(false);
    showWarning(text + QStringLiteral("\nLa ricerca delle strade e le note restano disponibili."));
}

void FrmStrade::SendToNavigate(const QString &address)
{
    m_ui->ProgressBar->setValue(0);
    m_panels[1]->setText(address);
    if (!m_map)
        return;
    m_map->stop();   // a new navigation abandons the pending one
    // Override cursors are stacked, while loadFinished takes off just one. The flag keeps a single
    // cursor on the stack however many navigations follow each other before a load ends.
    if (!m_busy) {
        m_busy = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    m_map->load(QUrl(address));
}

// Takes town, province, street, unlike CalcolaPercorso(), which takes street, town, province; all
// are strings, so the compiler won't notice a swap. Filling the boxes from code sends no key or
// mouse release, so the look-up isn't repeated and keeps its rows.
void FrmStrade::IndividuaSuMappa(const QString &town, const QString &province, const QString &street)
{
    const QString t = town.trimmed();
    const QString s = street.trimmed();
    m_ui->to_comune->setText(t);
    m_ui->to_via->setText(s);
    m_ui->to_provincia->setText(province);
    SendToNavigate(placeAddress(m_mod.settings, t, province, s));
}

void FrmStrade::CalcolaPercorso(const QString &fromStreet, const QString &fromTown, const QString &fromProvince,
                                const QString &toStreet, const QString &toTown, const QString &toProvince)
{
    resetCoordinates();
    m_ui->da_comune->setText(fromTown);
    m_ui->da_via->setText(fromStreet);
    m_ui->to_comune->setText(toTown);
    m_ui->to_via->setText(toStreet);
    m_ui->to_provincia->setText(toProvince);
    SendToNavigate(routeAddress(m_mod.settings, {fromStreet, fromTown, fromProvince}, {toStreet, toTown, toProvince}));
}

void FrmStrade::IndividuaCoordinate(const QString &latitude, const QString &longitude)
{
    m_ui->lblCoordinate->setText(QStringLiteral("Latitudine: ") + latitude + u'\n' + QStringLiteral("Longitudine: ") +
                                 longitude);
    SendToNavigate(coordinatesAddress(m_mod.settings, latitude, longitude));
}

void FrmStrade::TrovaSede()
{
    const HeldSettings &s = m_mod.settings;
    IndividuaSuMappa(s.baseComune, s.baseProvincia, s.baseIndirizzo);
}

void FrmStrade::resetCoordinates()
{
    m_ui->lblCoordinate->setText(NoCoordinates);
}

void FrmStrade::refreshMapMenus()
{
    fillPlaceMenu(m_ui->mnuTrovaColonnina, QStringLiteral("colonnine"), QStringLiteral("colonnina"));
    fillPlaceMenu(m_ui->mnuTrovaOspedale, QStringLiteral("ospedali"), QStringLiteral("ospedale"));
}

void FrmStrade::fillPlaceMenu(QMenu *menu, const QString &table, const QString &column)
{
    // The qualification is needed: the member of the same name hides the free function that fills
    // the menu. The callback runs with the coordinates found for the chosen place.
    quadrillo::fillPlaceMenu(menu, m_mod.connection(), table, column,
                             QStringLiteral("coordinate non valide, impossibile continuare"),
                             [this](const Coordinates &found) { IndividuaCoordinate(found.latitude, found.longitude); });
}

// ---------------------------------------------------------------- search

void FrmStrade::startFromSeat(bool fromSeat)
{
    // From the seat, the boxes take the address in the settings and are locked; otherwise they are
    // emptied and opened for typing.
    const HeldSettings &s = m_mod.settings;
    const std::pair<QLineEdit *, QString> boxes[] = {
        {m_ui->da_via, s.baseIndirizzo}, {m_ui->da_comune, s.baseComune}, {m_ui->da_provincia, s.baseProvincia}};
    for (const auto &[box, seat] : boxes) {
        box->setText(fromSeat ? seat : QString());
        box->setEnabled(!fromSeat);
    }
}

void FrmStrade::lookUpStreets()
{
    // The old look-up is closed first, dropping a note being edited. With a blank street it stays
    // closed, and Ricerca() then refuses to go on.
    closeLookUp();
    if (m_ui->to_via->text().trimmed().isEmpty())
        return;
    m_streets = m_register.find(m_ui->to_comune->text(), m_ui->to_via->text(), m_ui->to_provincia->text());
    // Open even when no street was found: m_current is then -1, and Ricerca() falls back on the
    // typed text.
    m_open = true;
    m_current = m_streets.isEmpty() ? -1 : 0;
    showStreet();
}

void FrmStrade::closeLookUp()
{
    // Must come before the list is cleared: cancelNote() calls showStreet(), which reads the row
    // at m_current and would go past the end of an emptied list.
    if (m_editingNote)
        cancelNote();
    m_streets.clear();
    m_open = false;
    m_current = -1;
    showStreet();
}

void FrmStrade::setCurrentStreet(int row)
{
    // The row can't change during an edit, so saveNote() writes to the street whose note was
    // opened.
    if (m_editingNote || row < 0 || row >= m_streets.size())
        return;
    m_current = row;
    showStreet();
}

void FrmStrade::showStreet()
{
    // Stands in when there is no current row, so the captions remain with empty values. The
    // reference below may be bound to it, so it must live as long as the function.
    const StreetRow none;
    const StreetRow &row = m_current >= 0 ? m_streets.at(m_current) : none;
    auto line = [](const char *caption, const QString &value) {
        // The label is given markup, so register values are escaped: a "<" in a street name is
        // shown as a character.
        return QLatin1String(caption) + QStringLiteral(": <b>") + value.toHtmlEscaped() + QStringLiteral("</b>");
    };
    m_ui->lblOrtelio->setText(QStringList{line("Comune", row.citta), line("Indirizzo", row.via),
                                          line("Provincia", row.provincia), line("Ortelio", row.ortelio),
                                          line("Tavola", row.tavola), line("Coordinate", row.cord)}
                                  .join(QStringLiteral("<br>")));
    m_ui->grpOrtelio->setTitle(StreetRegister::caption(m_open, m_streets.size()));
    // Overwrites the memo with the stored note; this is how cancelNote() discards unsaved typing.
    m_ui->memoNote->setPlainText(row.note);
    const bool has = m_current >= 0;
    m_ui->btnPrimo->setEnabled(m_current > 0);
    m_ui->btnPrecedente->setEnabled(m_current > 0);
    // With three streets and m_current at 2, 2 < 2 is false, so "next" and "last" go off while
    // "first" and "previous" stay on. A single street turns off all four.
    m_ui->btnSuccessivo->setEnabled(has && m_current < m_streets.size() - 1);
    m_ui->btnUltimo->setEnabled(has && m_current < m_streets.size() - 1);
    m_ui->btnAggiornaStrade->setEnabled(m_open);
    m_ui->btnModificaNote->setEnabled(has && !m_editingNote);
}

void FrmStrade::Ricerca()
{
    if (!m_open) {
        showWarning(QStringLiteral("Nessun indirizzo specificato"));
        return;
    }
    Place to{m_ui->to_via->text(), m_ui->to_comune->text(), m_ui->to_provincia->text()};
    // A street found in the register wins over the typed text, so the map gets the register's
    // spelling of street, town and province.
    const bool fromStreetRow = m_current >= 0;
    if (fromStreetRow) {
        const StreetRow &row = m_streets.at(m_current);
        to = {row.via, row.citta, row.provincia};
    }
    if (m_ui->rbPercorso->isChecked()) {
        if (!fromStreetRow && (m_ui->da_comune->text().isEmpty() || m_ui->da_via->text().isEmpty())) {
            showWarning(QStringLiteral("Inserire un luogo di partenza valido."));
            return;
        }
        CalcolaPercorso(m_ui->da_via->text(), m_ui->da_comune->text(), m_ui->da_provincia->text(), to.street,
                        to.town, to.province);
        return;
    }
    if (!fromStreetRow && (m_ui->to_comune->text().isEmpty() || m_ui->to_via->text().isEmpty())) {
        showWarning(QStringLiteral("Inserire una destinazione valida"));
        return;
    }
    IndividuaSuMappa(to.town, to.province, to.street);
}

void FrmStrade::Pulisci()
{
    // Only the destination is emptied; the starting boxes follow the seat tick box.
    for (QLineEdit *box : {m_ui->to_via, m_ui->to_comune, m_ui->to_provincia})
        box->clear();
    closeLookUp();
}

// ---------------------------------------------------------------- note

void FrmStrade::editNote()
{
    if (m_current < 0)
        return;
    // Set before showStreet(), which turns off the edit button because of it.
    m_editingNote = true;
    m_ui->memoNote->setReadOnly(false);
    m_ui->btnSalvaNote->setEnabled(true);
    m_ui->btnAnnullaNote->setEnabled(true);
    showStreet();
    m_ui->memoNote->setFocus();
}

void FrmStrade::saveNote()
{
    if (!m_editingNote)
        return;
    const QString note = m_ui->memoNote->toPlainText();
    m_register.updateNote(m_streets.at(m_current).id, note);
    // The row in memory must hold the new note before cancelNote() redraws the memo from it, or
    // the old text would reappear. If updateNote() throws, neither line runs and the edit stays
    // open with its text.
    m_streets[m_current].note = note;
    cancelNote();
}

void FrmStrade::cancelNote()
{
    // Cleared before showStreet(), so that the edit button comes on again for the current street.
    m_editingNote = false;
    m_ui->memoNote->setReadOnly(true);
    m_ui->btnSalvaNote->setEnabled(false);
    m_ui->btnAnnullaNote->setEnabled(false);
    showStreet();
}

// ---------------------------------------------------------------- events

void FrmStrade::closeEvent(QCloseEvent *event)
{
    // The page is stopped and replaced by a blank one, so it doesn't go on running behind a closed
    // window. The load bypasses SendToNavigate() and so sets no busy cursor.
    if (m_map) {
        m_map->stop();
        m_map->load(QUrl(QStringLiteral("about:blank")));
    }
    // The next route starts from the seat again.
    m_ui->chkPartenzaSede->setChecked(true);
    // Called directly because setChecked() emits nothing when the box was already ticked; the
    // starting boxes are thus filled from the settings either way.
    startFromSeat(true);
    for (QLineEdit *box : {m_ui->to_via, m_ui->to_comune, m_ui->to_provincia})
        box->clear();
    resetCoordinates();
    closeLookUp();
    event->accept();
}

void FrmStrade::filterRightClicks(QObject *object)
{
    // Installing the same filter twice on an object doesn't double it, so a child met again is
    // still handled once.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            filterRightClicks(child);
}

bool FrmStrade::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        // On release the box already holds the new text. The event isn't consumed, so the box
        // still gets it.
        if (watched == m_ui->to_via || watched == m_ui->to_comune || watched == m_ui->to_provincia)
            guarded([this] { lookUpStreets(); });
        break;
    case QEvent::ChildAdded:
        // The web view draws through a child it creates later.
        if (auto *added = static_cast<QChildEvent *>(event)->child(); added->isWidgetType())
            filterRightClicks(added);
        break;
    default:
        break;
    }
    const bool overMap = m_map && (watched == m_map || m_map->isAncestorOf(qobject_cast<QWidget *>(watched)));
    // The event type is tested before the cast, which is valid only for mouse events. Returning
    // true keeps right-button presses, releases and double clicks from the map; the other buttons
    // pass.
    if (overMap && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                    event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace quadrillo
