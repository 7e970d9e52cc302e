/*
 * Edits the program's general options and its small reference tables in a single shared dialog.
 * The option fields are filled from the held settings whenever the program shows the dialog, and
 * apply() writes the differences to the settings file and then to the held values. The tables
 * follow a separate path: each ReferenceGrid stores its own rows, and its signals lock the
 * dialog's buttons, refresh the map menus or update the street fields. The sources of the
 * suggestion lists are described once in m_sources, which the button handlers, loading and saving
 * all share.
 */
#include "admin/ui/frmOpzioni.h"

#include "ui_frmOpzioni.h"

#include "admin/OptionsRules.h"
#include "admin/ui/ApplyButtons.h"
#include "admin/ui/ReferenceGrid.h"
#include "data/ui/FieldBinder.h"
#include "data/DataSet.h"
#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "data/ui/Utils.h"
#include "shell/StreetRegister.h"
#include "shell/ui/Extensions.h"

#include <QFileInfo>
#include <QTableView>
#include <QShowEvent>

namespace quadrillo {

// Set by the constructor and cleared by the destructor. It only points to the dialog and does not
// own it.
frmOpzioni *frmOpzioni::s_instance = nullptr;

namespace {
// Gives the spelling used for switches in the settings file; apply() compares and writes flags in
// this form.
QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

frmOpzioni::frmOpzioni(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmOpzioni>()), m_mod(mod)
{
    m_ui->setupUi(this);
    s_instance = this;

    HeldSettings &held = m_mod.settings;
    // Each entry's last member points into the held settings, so a write through it changes the
    // live value directly. The settings must therefore outlive this dialog.
    m_sources = {
        {QStringLiteral("MOTIVI"), QStringLiteral("Non hai seleziona nessun file per i \"motivi\""),
         m_ui->rbMotiviOff, m_ui->rbMotiviSql, m_ui->rbMotiviFile, m_ui->edtMotiviFile, &held.motivi},
        {QStringLiteral("COMUNI"), QStringLiteral("Non hai seleziona nessun file per i \"comuni\""),
         m_ui->rbComuniOff, m_ui->rbComuniSql, m_ui->rbComuniFile, m_ui->edtComuniFile, &held.comuni},
        {QStringLiteral("OSPEDALI"), QStringLiteral("Non hai seleziona nessun file per gli \"ospedali\""),
         m_ui->rbOspedaliOff, m_ui->rbOspedaliSql, m_ui->rbOspedaliFile, m_ui->edtOspedaliFile, &held.ospedali},
    };
    // Listed in the same order as m_sources, because the loop below uses one index for both: index
    // 1 is the "COMUNI" group and also its browse button.
    const std::pair<QRadioButton *, QPushButton *> browseButtons[] = {{m_ui->rbMotiviFile, m_ui->btnMotiviSfoglia},
                                                                       {m_ui->rbComuniFile, m_ui->btnComuniSfoglia},
                                                                       {m_ui->rbOspedaliFile, m_ui->btnOspedaliSfoglia}};
    for (int i = 0; i < m_sources.size(); ++i) {
        SourceGroup &group = m_sources[i];
        // clicked fires only on user action, not on setChecked(), so loadSettings() has to call
        // chooseSource() itself. The handlers keep the index and look the group up when they run.
        for (QRadioButton *choice : {group.off, group.sql, group.file})
            connect(choice, &QRadioButton::clicked, this, [this, i] { chooseSource(m_sources[i]); });
        connect(browseButtons[i].second, &QPushButton::clicked, this, [this, i] { browse(m_sources[i]); });
    }
    connect(m_ui->chkAutocomplete, &QCheckBox::toggled, this, [this] { updateAutocompleteGroups(); });

    bindApplyButtons(*this, m_ui->btnOk, m_ui->btnCancel, m_ui->btnApply, [this] { return apply(); });

    // The grids are bound before the street details, which read the editing state of gridOrtelio
    // and show its current row straight away.
    bindGrids();
    bindOrtelioDetails();
    loadSettings();
}

frmOpzioni::~frmOpzioni()
{
    // The check keeps an older dialog from clearing the pointer of one created after it.
    if (s_instance == this)
        s_instance = nullptr;
}

frmOpzioni *frmOpzioni::instance()
{
    return s_instance;
}

frmOpzioni &frmOpzioni::ensureInstance(ModServ &mod, QWidget *parent)
{
    // The result of new is not kept here because the constructor registers itself in s_instance.
    // The parent, if there is one, deletes the dialog.
    if (!s_instance)
        new frmOpzioni(mod, parent);
    return *s_instance;
}

ReferenceGrid *frmOpzioni::grid(const QString &table) const
{
    // Only the part after the last dot of the table name counts, so "db.ospedali" is found as
    // "ospedali", and a name without a dot is compared whole. Grids not yet bound have no dataset
    // and are skipped.
    for (ReferenceGrid *grid : findChildren<ReferenceGrid *>())
        if (grid->dataset() && grid->dataset()->updateTable().section(u'.', -1) == table)
            return grid;
    return nullptr;
}

void frmOpzioni::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is reused, so each opening reloads the held values and discards leftovers in the
    // fields. Spontaneous events come from the window system, for example when a minimised window
    // is restored, and must not wipe what is being typed.
    if (!event->spontaneous())
        loadSettings();
}

// ---------------------------------------------------------------- grids

void frmOpzioni::bindGrids()
{
    using C = ReferenceGrid::Column;
    m_ui->gridOspedali->bind(m_mod, *m_mod.tblOspedali,
                             {C{"ospedale", "Ospedale"}, C{"paese", "Comune"}, C{"latitudine", "Latitudine"},
                              C{"longitudine", "Longitudine"}});
    m_ui->gridColonnine->bind(m_mod, *m_mod.TblColonnine,
                              {C{"colonnina", "Colonnina"}, C{"comune", "Comune"}, C{"latitudine", "Latitudine"},
                               C{"longitudine", "Longitudine"}});
    // The false at the end keeps this grid read-only; its rows are edited in the fields set up by
    // bindOrtelioDetails().
    m_ui->gridOrtelio->bind(m_mod, *m_mod.TblOrtelio,
                            {C{"citta", "Comune"}, C{"via", "Via / Strada / Piazza"}, C{"provincia", "Provincia"},
                             C{"tavola", "Tavola"}, C{"cord", "Coordinate"}, C{"ortelio", "Ortelio"}, C{"note", "Note"}},
                            false);
    m_ui->gridAutoparco->bind(m_mod, *m_mod.TblPark,
                              {C{"cod_auto", "Mezzo"}, C{"tipo", "Tipologia"}, C{"modello", "Modello"},
                               C{"targa", "Targa"}, C{"immatric", "Immatricolazione"}, C{"telefono", "Telefono"}});
    m_ui->gridSqFestivi->bind(m_mod, *m_mod.TblSq_festivi, {C{"squadra", "Squadra"}});
    m_ui->gridSqFeriali->bind(m_mod, *m_mod.TblSq_feriale, {C{"squadra", "Squadra"}});

    for (ReferenceGrid *grid : findChildren<ReferenceGrid *>()) {
        connect(grid, &ReferenceGrid::editingChanged, this, [this] { gridEditing(); });
        // The grid is named after its page for assistive technology.
        const int page = m_ui->pages->indexOf(grid->parentWidget());
        // The lookup needs the grid to be a direct child of its tab page, since indexOf() knows
        // only the pages themselves. The mnemonic mark is removed so that it is not part of the
        // name.
        grid->grid()->setAccessibleName(m_ui->pages->tabText(page).remove(u'&'));
    }
    // The main window's map menus list the hospitals and standby points.
    for (ReferenceGrid *grid : {m_ui->gridOspedali, m_ui->gridColonnine})
        connect(grid, &ReferenceGrid::stored, this, [] { guarded([] { refreshMapMenus(); }); });
}

// All grids are asked, not just the one that signalled, because one may finish while another still
// has a pending row. OK and Cancel return only when none is editing.
void frmOpzioni::gridEditing()
{
    bool editing = false;
    for (ReferenceGrid *grid : findChildren<ReferenceGrid *>())
        editing = editing || grid->isEditing();
    m_ui->btnOk->setEnabled(!editing);
    m_ui->btnCancel->setEnabled(!editing);
}

namespace {
struct DetailField {
    QLineEdit *edit;
    const char *field;
};
} // namespace

void frmOpzioni::bindOrtelioDetails()
{
    const DetailField details[] = {
        {m_ui->edtOrtCitta, "citta"},   {m_ui->edtOrtCap, "CAP"},         {m_ui->edtOrtVia, "via"},
        {m_ui->edtOrtProvincia, "provincia"}, {m_ui->edtOrtOrtelio, "ortelio"}, {m_ui->edtOrtTavola, "tavola"},
        {m_ui->edtOrtCord, "cord"},
    };
    DataSet *streets = m_mod.TblOrtelio;
    // The binder links the fields to the current street row, and its write condition asks the
    // grid, so the grid's buttons alone decide when typing may change data.
    m_ortelioBinder = new FieldBinder(streets, this, FieldBinder::Writes::AsTyped);
    m_ortelioBinder->setWritable([this] { return m_ui->gridOrtelio->isEditing(); });
    for (const DetailField &detail : details)
        m_ortelioBinder->text(detail.edit, QLatin1String(detail.field), true);
    // A row change and a model reset are both followed, because rereading the table can replace
    // the data without a move to another row.
    connect(streets, &DataSet::currentRowChanged, this, [this] { showOrtelioRow(); });
    connect(streets, &QAbstractItemModel::modelReset, this, [this] { showOrtelioRow(); });
    connect(m_ui->gridOrtelio, &ReferenceGrid::editingChanged, this, [this](bool editing) {
        showOrtelioRow();
        if (editing)
            m_ui->edtOrtCitta->setFocus();
    });
    // editingFinished comes on Enter and also when the field loses focus, so the lookup runs as
    // the user moves on from the town.
    connect(m_ui->edtOrtCitta, &QLineEdit::editingFinished, this, [this] { guarded([this] { fillTownFromRegister(); }); });
    // A stored or deleted row can change the set of towns, so the suggestions are read again,
    // provided completion is switched on at that moment.
    connect(m_ui->gridOrtelio, &ReferenceGrid::stored, this, [this] {
        guarded([this] {
            if (!m_mod.settings.autoComplete)
                return;
            QStringList towns;
            DistinctValues(m_mod.connection(), QStringLiteral("citta"), QStringLiteral("ortelio"), towns);
            AttachAutoComplete(m_ui->edtOrtCitta, towns);
        });
    });
    if (m_mod.settings.autoComplete) {
        guarded([this] {
            QStringList towns;
            DistinctValues(m_mod.connection(), QStringLiteral("citta"), QStringLiteral("ortelio"), towns);
            AttachAutoComplete(m_ui->edtOrtCitta, towns);
        });
    }
    showOrtelioRow();
}

// Refreshes the texts and matches the read-only state to the grid. Read-only fields, unlike
// disabled ones, still let their text be selected and copied.
void frmOpzioni::showOrtelioRow()
{
    m_ortelioBinder->refresh();
    const bool editing = m_ui->gridOrtelio->isEditing();
    for (QLineEdit *edit : {m_ui->edtOrtCitta, m_ui->edtOrtCap, m_ui->edtOrtVia, m_ui->edtOrtProvincia,
                            m_ui->edtOrtOrtelio, m_ui->edtOrtTavola, m_ui->edtOrtCord})
        edit->setReadOnly(!editing);
}

void frmOpzioni::fillTownFromRegister()
{
    const QString town = m_ui->edtOrtCitta->text().trimmed();
    // Leaving the field outside an edit, or with no town in it, must not touch the row.
    if (!m_ui->gridOrtelio->isEditing() || town.isEmpty())
        return;
    const std::optional<TownDetails> found = StreetRegister(m_mod.connection()).townDetails(town);
    if (!found)
        return;
    DataSet *streets = m_mod.TblOrtelio;
    if (streets->currentRow() < 0)
        return;
    // The postcode and province go into the pending row and replace what it held; nothing is
    // stored until the grid saves. A town missing from the register leaves both as they were.
    streets->setValue(QStringLiteral("CAP"), found->cap);
    streets->setValue(QStringLiteral("provincia"), found->provincia);
    m_ui->edtOrtVia->setFocus();
}

// ---------------------------------------------------------------- settings

void frmOpzioni::loadSettings()
{
    const HeldSettings &held = m_mod.settings;
    m_ui->chkFeedRss->setChecked(held.feedRss);
    m_ui->edtRssOspedali->setText(held.feedOspedali);
    m_ui->edtRssIncidenti->setText(held.feedTraffico);
    m_ui->edtNews->setText(held.feedNews);

    m_ui->edtBaseIndirizzo->setText(held.baseIndirizzo);
    m_ui->edtBaseProvincia->setText(held.baseProvincia);
    m_ui->edtBaseComune->setText(held.baseComune);
    m_ui->edtMappaUrl->setText(held.mappaUrl);
    m_ui->edtMappaIndividua->setText(held.mappaIndividua);
    m_ui->edtMappaCoor->setText(held.mappaCoor);
    m_ui->edtMappaDestinazione->setText(held.mappaDestinazione);
    m_ui->edtMappaPartenza->setText(held.mappaPartenza);

    m_ui->chkAutocomplete->setChecked(held.autoComplete);
    for (SourceGroup &group : m_sources) {
        const ListSource source = listSourceOf(*group.held);
        (source == ListSource::Off ? group.off : source == ListSource::Sql ? group.sql : group.file)->setChecked(true);
        // The held string is either a source keyword or a file name, so it is shown only when
        // listSourceOf() reads it as a file. chooseSource() then sets the enabled state, which
        // setChecked() alone does not.
        group.fileName->setText(source == ListSource::File ? *group.held : QString());
        chooseSource(group);
    }
    (held.trasportati == QLatin1String("SQL") ? m_ui->rbTrasportatiSql : m_ui->rbTrasportatiOff)->setChecked(true);
    // Called directly because toggled is not sent when the check box already had this state.
    updateAutocompleteGroups();
}

void frmOpzioni::updateAutocompleteGroups()
{
    const bool on = m_ui->chkAutocomplete->isChecked();
    for (QWidget *group : {m_ui->grpMotivi, m_ui->grpOspedali, m_ui->grpComuni, m_ui->grpTrasportati})
        group->setEnabled(on);
}

void frmOpzioni::chooseSource(SourceGroup &group)
{
    const bool file = group.file->isChecked();
    group.fileName->setEnabled(file);
    // The browse button is found through the field's parent widget, so the two must stay in the
    // same container, and any other push button placed there would be switched along with them.
    for (QWidget *sibling : group.fileName->parentWidget()->findChildren<QPushButton *>())
        sibling->setEnabled(file);
    // Leaving the file choice empties the name, and coming back restores the held one. With
    // "motivi.txt" held, clicking off clears the field and clicking file shows "motivi.txt" again;
    // a name typed but not applied is lost.
    if (!file)
        group.fileName->clear();
    else if (group.fileName->text().isEmpty() && listSourceOf(*group.held) == ListSource::File)
        group.fileName->setText(*group.held);
}

void frmOpzioni::browse(SourceGroup &group)
{
    // With no file named yet the prompt opens in the program folder, otherwise in the folder of
    // the current file.
    const QString current = group.fileName->text();
    const QString chosen = chooseFile({FilePrompt::Mode::Open, QStringLiteral("Scegli il file dei suggerimenti"),
                                       current.isEmpty() ? m_mod.programFolder() : QFileInfo(current).absolutePath(),
                                       QFileInfo(current).fileName(),
                                       QStringLiteral("Tutti i file (*);;File di testo (*.txt)")});
    if (!chosen.isEmpty())
        group.fileName->setText(chosen);
}

bool frmOpzioni::apply()
{
    HeldSettings &held = m_mod.settings;
    bool ok = true;
    bool writeFailed = false;
    bool feedsChanged = false;
    // One key: written when it differs from the held value, which follows.
    auto write = [&](const char *section, const char *key, QString &heldValue, const QString &value) {
        // Returns true only for a value really written; false covers both an unchanged value and a
        // failure. After the first failure all later writes are skipped, so the user sees one
        // warning and not one for each key.
        if (heldValue == value || writeFailed)
            return false;
        try {
            WriteSetting(m_mod, QLatin1String(section), QLatin1String(key), value);
        } catch (const Error &error) {
            showWarning(QStringLiteral("Impossibile salvare il file.\n\n") + error.message());
            writeFailed = true;
            return false;
        }
        // Reached only after a successful write, so a failed value still differs from the held one
        // and is tried again at the next apply().
        heldValue = value;
        return true;
    };
    auto writeFlag = [&](const char *section, const char *key, bool &heldValue, bool value) {
        // write() works on strings, so the flag is compared through a temporary text. With false
        // held and the box checked, "False" differs from "True", the key is written and the flag
        // follows.
        QString text = flagText(heldValue);
        if (write(section, key, text, flagText(value)))
            heldValue = value;
        return heldValue == value;
    };

    writeFlag("OPTIONS", "AUTOCOMPLETE", held.autoComplete, m_ui->chkAutocomplete->isChecked());
    for (SourceGroup &group : m_sources) {
        // A file source without a name is reported and its old value kept, but the loop and the
        // remaining keys go on. Only the final result becomes false.
        if (group.file->isChecked() && group.fileName->text().trimmed().isEmpty()) {
            showWarning(group.missingFileText);
            m_ui->pages->setCurrentWidget(m_ui->pageAutocompletamento);
            group.fileName->setFocus();
            ok = false;
            continue;
        }
        const ListSource source = group.off->isChecked() ? ListSource::Off
                                  : group.sql->isChecked() ? ListSource::Sql
                                                           : ListSource::File;
        // The temporary byte array lives until the end of the whole call, so the pointer from
        // constData() stays valid while write() uses it.
        write("OPTIONS", group.key.toLatin1().constData(), *group.held,
              listSourceValue(source, group.fileName->text().trimmed()));
    }
    write("OPTIONS", "TRASPORTATI", held.trasportati,
          m_ui->rbTrasportatiSql->isChecked() ? QStringLiteral("SQL") : QStringLiteral("FALSE"));

    // The old flag is remembered because the result of writeFlag() says whether the held value now
    // matches, not whether it changed.
    const bool feedWas = held.feedRss;
    writeFlag("FEED", "FEEDRSS", held.feedRss, m_ui->chkFeedRss->isChecked());
    feedsChanged = feedWas != held.feedRss;
    // write() stands to the left of || so that it always runs. The other way round, an earlier
    // change would short-circuit the expression and leave this address unsaved.
    feedsChanged = write("FEED", "OSPEDALI", held.feedOspedali, m_ui->edtRssOspedali->text().trimmed()) || feedsChanged;
    feedsChanged = write("FEED", "TRAFFICO", held.feedTraffico, m_ui->edtRssIncidenti->text().trimmed()) || feedsChanged;
    feedsChanged = write("FEED", "NEWS", held.feedNews, m_ui->edtNews->text().trimmed()) || feedsChanged;

    write("MAPPE", "MAPPA_URL", held.mappaUrl, m_ui->edtMappaUrl->text().trimmed());
    write("MAPPE", "MAPPA_COOR", held.mappaCoor, m_ui->edtMappaCoor->text().trimmed());
    write("MAPPE", "MAPPA_DESTINAZIONE", held.mappaDestinazione, m_ui->edtMappaDestinazione->text().trimmed());
    write("MAPPE", "MAPPA_PARTENZA", held.mappaPartenza, m_ui->edtMappaPartenza->text().trimmed());
    write("MAPPE", "MAPPA_INDIVIDUA", held.mappaIndividua, m_ui->edtMappaIndividua->text().trimmed());
    write("MAPPE", "BASE_INDIRIZZO", held.baseIndirizzo, m_ui->edtBaseIndirizzo->text().trimmed());
    write("MAPPE", "BASE_COMUNE", held.baseComune, m_ui->edtBaseComune->text().trimmed());
    write("MAPPE", "BASE_PROVINCIA", held.baseProvincia, m_ui->edtBaseProvincia->text().trimmed());

    // The feeds are refreshed once, after all keys are handled, and only if a feed value was
    // really written. This does not depend on the result returned below.
    if (feedsChanged)
        guarded([] { refreshFeeds(); });
    return ok && !writeFailed;
}

} // namespace quadrillo
