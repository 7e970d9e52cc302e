/*
 * Turns the state of the controls into criteria, has PersonnelDirectory run the search and shows
 * its two datasets through ColumnProxy models. The detail text is rebuilt from the directory after
 * a search or a reset, when the current row of QryAvailable moves and when that dataset closes.
 * The reset is shared: it gives the window its starting state and also serves the clean action,
 * the close action and a click on the background.
 */
#include "personnel/ui/FrmVolontari.h"

#include "ui_FrmVolontari.h"

#include "data/ui/Accessibility.h"
#include "data/ModServ.h"
#include "data/ui/ColumnProxy.h"
#include "data/ui/FieldBinder.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quadrillo {

FrmVolontari::FrmVolontari(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmVolontari>()),
      m_directory(new PersonnelDirectory(mod, this))
{
    m_ui->setupUi(this);
    layout()->setMenuBar(m_ui->MainMenu);
    showActionsOnButtons({{m_ui->btnRicerca, m_ui->acnSearch}, {m_ui->btnPulisci, m_ui->AcnClean}});

    // Each entry ties a combo to its lookup table, key field and shown field. The tables are
    // members of mod and may already be open, so only a closed one is opened here.
    const std::tuple<QComboBox *, DataSet *, const char *, const char *> lookups[] = {
        {m_ui->cmbQualifica, mod.TblQualSocc, "id_qualifica", "grado"},
        {m_ui->cmbAutista, mod.TblQualAut, "id_autista", "grado"},
        {m_ui->cmbFeriale, mod.TblSq_feriale, "id_feriale", "squadra"},
        {m_ui->cmbFestivo, mod.TblSq_festivi, "id_festivo", "squadra"},
        {m_ui->cmbRapporto, mod.TblPosizione, "id_posizione", "posizione"},
    };
    for (const auto &[combo, table, key, name] : lookups) {
        if (!table->isOpen())
            table->open();
        FieldBinder::fillLookup(combo, table, QLatin1String(key), QLatin1String(name));
        // The window filters the events of these combos, and m_lookups is how eventFilter() and
        // clean() recognise them. cmbStato is not in the list and is reset separately.
        combo->installEventFilter(this);
        m_lookups << combo;
    }

    // The search text is upper case, as the names are.
    connect(m_ui->edtCerca, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited comes from typing and not from setText(), so the rewrite does not trigger
        // itself. setText() moves the cursor to the end; without restoring the position, typing in
        // the middle of a name would jump.
        const int cursor = m_ui->edtCerca->cursorPosition();
        m_ui->edtCerca->setText(text.toUpper());
        m_ui->edtCerca->setCursorPosition(cursor);
    });
    connect(m_ui->edtCerca, &QLineEdit::returnPressed, m_ui->acnSearch, &QAction::trigger);
    connect(m_ui->acnSearch, &QAction::triggered, this, [this] { search(); });
    connect(m_ui->AcnClean, &QAction::triggered, this, [this] { clean(); });
    connect(m_ui->acnClose, &QAction::triggered, this, [this] {
        clean();
        reject();
    });

    auto *result = new ColumnProxy(m_directory->QryAvailable,
                                   {{QStringLiteral("matricola"), QStringLiteral("Matricola")},
                                    {QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                                    {QStringLiteral("ecg"), QStringLiteral("ECG")},
                                    {QStringLiteral("dae"), QStringLiteral("Matricola D.A.E. / 118")}},
                                   this);
    // The hook decides only for the ecg column. For display it returns a valid but empty string,
    // unlike the invalid variant used where it has no answer, so the icon stands without the
    // number.
    result->setRoleHook([this](int row, const QString &field, int role) -> QVariant {
        if (field != QLatin1String("ecg"))
            return {};
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::DecorationRole) {
            // Only 1 gives the "si" icon; a null converts to 0 and gives the "no" icon.
            const bool ecg = m_directory->QryAvailable->value(row, QStringLiteral("ecg")).toInt() == 1;
            return QIcon(ecg ? QStringLiteral(":/personnel/ecg_si.svg") : QStringLiteral(":/personnel/ecg_no.svg"));
        }
        if (role == Qt::ToolTipRole)
            return m_directory->QryAvailable->value(row, QStringLiteral("ecg")).toInt() == 1
                       ? QStringLiteral("Abilitato ECG")
                       : QStringLiteral("Non abilitato ECG");
        return {};
    });
    showList(m_ui->grdSchede, result);
    showList(m_ui->grdNumeri, new ColumnProxy(m_directory->qryNumeri,
                 {{QStringLiteral("descrizione"), QStringLiteral("Tipologia")},
                  {QStringLiteral("numero"), QStringLiteral("Numero")}},
                 this));

    connect(m_directory->QryAvailable, &DataSet::currentRowChanged, this, [this] { showDetails(); });
    connect(m_directory->QryAvailable, &DataSet::closed, this, [this] { showDetails(); });
    // Must come last: it walks m_lookups and selects the first entry of each combo, so the lookups
    // have to be filled by then.
    clean();
}

// Defined here because deleting the unique_ptr's Ui::FrmVolontari needs the complete type, which
// the header only declares.
FrmVolontari::~FrmVolontari() = default;

DirectoryCriteria FrmVolontari::criteria() const
{
    DirectoryCriteria c;
    c.text = m_ui->edtCerca->text();
    c.idQualifica = m_ui->cmbQualifica->currentData();
    c.idAutista = m_ui->cmbAutista->currentData();
    c.idFeriale = m_ui->cmbFeriale->currentData();
    c.idFestivo = m_ui->cmbFestivo->currentData();
    c.idPosizione = m_ui->cmbRapporto->currentData();
    // The state combo is read by position, not by key: index 1 asks for the unavailable, and index
    // 0, set by clean(), does not.
    c.nonDisponibile = m_ui->cmbStato->currentIndex() == 1;
    c.daeOperator = m_ui->chkDae->isChecked();
    c.ecgOperator = m_ui->chkEcg->isChecked();
    c.fullShift = m_ui->chkTurnoCompleto->isChecked();
    c.excludeInService = m_ui->chkEsclServizio->isChecked();
    c.excludeOnLeave = m_ui->chkEsclAspettativa->isChecked();
    return c;
}

void FrmVolontari::search()
{
    m_directory->search(criteria());
    m_ui->grpSchede->setTitle(m_directory->resultCaption());
    showDetails();
}

// The starting state is not everything off: full shift and the exclusion of people on leave are
// switched on. The directory is reset first, so that the caption and details read below describe
// the emptied search.
void FrmVolontari::clean()
{
    m_directory->clean();
    m_ui->edtCerca->clear();
    for (QComboBox *combo : std::as_const(m_lookups))
        combo->setCurrentIndex(0);
    m_ui->chkDae->setChecked(false);
    m_ui->chkEcg->setChecked(false);
    m_ui->chkTurnoCompleto->setChecked(true);
    m_ui->chkEsclDimesso->setChecked(true);
    m_ui->chkEsclAspettativa->setChecked(true);
    m_ui->chkEsclServizio->setChecked(false);
    m_ui->cmbStato->setCurrentIndex(0);
    m_ui->grpSchede->setTitle(m_directory->resultCaption());
    showDetails();
}

// The label receives HTML, so captions and values are escaped; otherwise a "<" in the data would
// be read as a tag. No details gives an empty label.
void FrmVolontari::showDetails()
{
    QString html;
    for (const auto &[caption, value] : m_directory->details())
        html += caption.toHtmlEscaped() + QStringLiteral("<b>") + value.toHtmlEscaped() + QStringLiteral("</b><br>");
    m_ui->lblDettaglio->setText(html);
}

bool FrmVolontari::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        if (auto *combo = qobject_cast<QComboBox *>(watched); combo && m_lookups.contains(combo)) {
            combo->setCurrentIndex(0);
            // Returning true consumes the key, so the combo does not handle Backspace as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A press that a child widget ignores is passed up to this handler too, so childAt() is needed to
// tell it from one on the bare window.
void FrmVolontari::mousePressEvent(QMouseEvent *event)
{
    // A click on the window's own background clears the search.
    if (!childAt(event->position().toPoint()))
        clean();
    QDialog::mousePressEvent(event);
}

} // namespace quadrillo
