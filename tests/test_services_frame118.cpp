// The 118 frame on its own, offscreen, on the real database: the outcome
// rules, the colour codes, the medical team rule, a vehicle changed after
// "NON DISPONIBILE", the placeholder persons, the closing summary, the map,
// SMS and "RovoVad" entries, and the frame opened not live for a correction.
#include "services/ServiceRecord.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/Frame118.h"
#include "services/ui/FrmSmsMissione.h"
#include "tests/support/Modal.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quadrillo;
using test::whenShown;

namespace {
// Builds the 118 frame, works its controls from code and checks the outcome in the widgets, in the
// record held in memory and in the database rows. Each test begins on a recreated database;
// liveFrame then makes the record, the host and the frame in that order, and cleanup takes them
// down in reverse. The SQL helpers read outside the record under test, so they show what was
// really written. Messages are collected in prompts, where an empty list proves that the operator
// was told nothing. The correction test skips liveFrame and builds its own data, host and frame.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// Searches all descendants by object name and by type, so a control of another class counts as
// missing too. A miss ends the whole run through qFatal, which is why callers use the result
// without a null check.
template <typename T = QWidget>
T *find(QWidget *root, const char *name)
{
    auto *w = root->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("control %s not found", name);
    return w;
}

// Imitates an operator who edits a line and leaves it. setText alone never emits editingFinished,
// so a handler waiting for that signal would not run without the explicit emit.
void type(QWidget *root, const char *name, const QString &value)
{
    auto *edit = find<QLineEdit>(root, name);
    edit->setText(value);
    emit edit->editingFinished();
}

// Imitates a pick from the list. Qt emits activated for user interaction and not for
// setCurrentIndex, so it is emitted here by hand; picking the entry that is already current
// therefore still reaches the handlers.
void choose(QWidget *root, const char *name, const QString &shown)
{
    auto *combo = find<QComboBox>(root, name);
    const int index = combo->findText(shown);
    // On failure this macro returns from the helper and not from the test that called it. The test
    // is marked as failed but carries on with its next statement.
    QVERIFY2(index >= 0, qPrintable(QString(name) + ": " + shown));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// isVisibleTo asks whether the control would be visible if the frame were, so the answer does not
// depend on the frame being on screen. It is false when the control or a parent below the frame
// was hidden.
bool shown(QWidget *frame, const char *name) { return find(frame, name)->isVisibleTo(frame); }
bool enabled(QWidget *frame, const char *name) { return find(frame, name)->isEnabled(); }

// The record window as far as a frame sees it.
struct Host : FrameHost {
    // One menu for each index a frame may ask for. builtLiveWithItsMenus finds the mission times
    // at 0, the 118 entries at 1 and the utilities at 2.
    QMenu menus[3];
    QStringList suggestions;
    QStringList chosen;
    QMenu *missionSubMenu(int index) override { return index >= 0 && index < 3 ? &menus[index] : nullptr; }
    QStringList &AutoCompleteList() override { return suggestions; }
    // Only records the call, so that a test can check both the vehicle reported and how often it
    // was reported.
    void vehicleChosen(const QString &mezzo) override { chosen << mezzo; }
};

// Opens a period of service for the vehicle, with a crew, and returns its id_orari. The agreement
// passed in is what later shows up in the client, as "118 H16" for 'H16'.
int putInService(const QString &mezzo, const QString &convenzione)
{
    // The order matters: the crew row takes its id_orari from the highest one in the vehicle
    // table, which is the row inserted just before it.
    test::execOnOtherDesk({
        QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                "VALUES (NOW(), '118', '%1', '%2', 'LIBERO', 'SEDE')").arg(convenzione, mezzo),
        "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, centralino, m_dae, inizio) "
        "SELECT MAX(id_orari), 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', 'RICCI PAOLO', NULL, NOW() "
        "FROM orari_disponibilita_mezzi",
    });
    return number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
}
} // namespace

// QObject has to stay the first base class because moc requires it. The three pointers are
// declared in the order they are built, so even plain member destruction would remove the frame
// before the host and the record it was given.
class Frame118Test : public QObject, test::Desk {
    Q_OBJECT
    std::unique_ptr<ServiceRecord> record;
    std::unique_ptr<Host> host;
    std::unique_ptr<Frame118> frame;

    // A live 118 record with its frame; the vehicle at `row` of the
    // operational list is chosen when there is one.
    Frame118 &liveFrame(int row = 0)
    {
        // The record comes first because the frame is built on its data module. The type is set on
        // the record before the factory runs, and frameBuilt is called before any vehicle is
        // chosen.
        record = ServiceRecord::create(*mod, "frmServizi_t");
        if (!record)
            qFatal("no record: %s", qPrintable(prompts->texts().join('\n')));
        record->dm().setValue("tipo", "118");
        host = std::make_unique<Host>();
        // Code 1 asks for the 118 frame and true makes it live. The cast gives null if the factory
        // returned another kind of frame, and the check that follows stops the run.
        frame.reset(qobject_cast<Frame118 *>(createServiceFrame(1, nullptr, *host, true, record->dm())));
        if (!frame)
            qFatal("code 1 builds no 118 frame");
        record->frameBuilt(1);
        // With no vehicle in service the list is empty, 0 > 0 is false and the frame stays without
        // a vehicle. Several tests rely on this and never call putInService.
        if (record->dm().qryMezziAttivi->count() > row)
            choose(frame.get(), "MEZZIATTIVI", record->dm().qryMezziAttivi->value(row, "mezzo").toString());
        return *frame;
    }
    dmdServizi &dm() { return record->dm(); }

private slots:
    // A new database for each test keeps the ids and counts independent of the tests that ran
    // before.
    void init()
    {
        test::recreateDatabase(true);
        startDesk(false);
    }
    void cleanup()
    {
        // The frame goes first because it was built with references to the host and to the
        // record's data. The record follows once its datasets are closed, and mod, which it was
        // created from, goes last.
        frame.reset();
        host.reset();
        // The record is null after a test that never called liveFrame, such as
        // openedForCorrection.
        if (record)
            record->dm().CloseRecordDatasets();
        record.reset();
        mod.reset();
        // The registered locator outlives the test that set it, and the one in mapSmsAndRovoVad
        // captures a local list by reference. Replacing it with an empty one keeps a later test
        // from calling into a list that is gone.
        registerAddressLocator({});
    }

    void builtLiveWithItsMenus()
    {
        putInService("A1", "H24");
        Frame118 &f = liveFrame();
        QStringList orari, m118, utilita;
        // The first menu is compared by shortcut and the other two by label.
        // QKeySequence::toString gives the portable form by default, so the key names do not
        // depend on the language of the machine.
        for (QAction *a : host->menus[0].actions())
            orari << a->shortcut().toString();
        for (QAction *a : host->menus[1].actions())
            m118 << a->text();
        for (QAction *a : host->menus[2].actions())
            utilita << a->text();
        QCOMPARE(orari, QStringList({"F6", "F7", "F8", "F9", "F10", "F11", "F12"}));
        QCOMPARE(m118, QStringList({"&Orari 118", "RovoVad"}));
        QCOMPARE(utilita, QStringList({"Elenca i mezzi operativi", "Elenca tutti i mezzi", "&Trasportati"}));
        // Shown with the outcome, or with a choice, only.
        for (const char *name : {"ORA_CARIC", "DESTINAZ", "destinaz_citta", "TRASP_R", "ORA_DEST", "sbcaricato",
                                 "sbdestinazione", "lblF8", "lblF9", "COLONNINA", "MOTIVOSTACCO", "btnOspedaliTo",
                                 "lblOraInterrotta", "LUOGO"})
            QVERIFY2(!shown(&f, name), name);
        for (const char *name : {"MEZZIATTIVI", "CS", "NUM118", "INDIRIZZO", "STATO", "POSIZIONE", "ORA_FINE", "Btn118",
                                 "btnSms", "GetMap", "chkDae", "chkMSA", "Note", "lblScheda", "COSTO"})
            QVERIFY2(shown(&f, name), name);
        // With no outcome chosen yet, the controls for the carried persons are disabled rather
        // than hidden, and so is the medical team box.
        for (const char *name : {"nPz1", "nPz2", "Btntrasp", "chkBoxEquipe"})
            QVERIFY2(!enabled(&f, name), name);
        QCOMPARE(find<QLabel>(&f, "lblScheda")->text(), QString::number(dm().num()));
        // One entry means that choosing the vehicle in liveFrame reported it to the window exactly
        // once.
        QCOMPARE(host->chosen, QStringList{"A1"});
    }

    // Each row gives the state expected after switching from "REGOLARE" to the outcome. An empty
    // QVariant in the second column means that the transport code must have been cleared, whereas
    // "BIANCO" and "NERO" are set by the frame itself.
    void outcomeRules_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QVariant>("traspR");   // after the outcome
        QTest::addColumn<bool>("destination");  // destination kept and shown
        QTest::addColumn<bool>("colourFixed");
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("0 no transport") << "NON TRASPORTATO" << QVariant("BIANCO") << false << true << false;
        QTest::newRow("2 with transport") << "TRASPORTO CON MEDICO" << QVariant() << true << false << false;
        QTest::newRow("4 black") << "DECEDUTO" << QVariant("NERO") << false << true << false;
        QTest::newRow("5 interrupted") << "INTERROTTA" << QVariant() << false << false << true;
        QTest::newRow("6 refused") << "RIFIUTA TRASPORTO" << QVariant() << false << false << false;
    }
    // Fills a regular mission completely before switching the outcome, so that a field found empty
    // afterwards was cleared by the switch and was not simply never set.
    void outcomeRules()
    {
        QFETCH(QString, outcome);
        QFETCH(QVariant, traspR);
        QFETCH(bool, destination);
        QFETCH(bool, colourFixed);
        QFETCH(bool, interrupted);
        const int period = putInService("A1", "EST");
        Frame118 &f = liveFrame();
        choose(&f, "STATO", "REGOLARE");
        f.action("acnCaricato")->trigger();
        f.action("acnDestinazione")->trigger();
        // Red is the fixed code of no outcome in the table, so a value left over from this choice
        // cannot pass for the expected one.
        choose(&f, "TRASP_R", "ROSSO");
        type(&f, "DESTINAZ", "h. civile");
        type(&f, "destinaz_citta", "varese (va)");
        QCOMPARE(text(QString("SELECT stato FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)),
                 QString("ATTESA"));

        choose(&f, "STATO", outcome);
        // A null field may come back as a typed null, which does not compare equal to an empty
        // QVariant. Turning it into QVariant() first makes the comparison hold.
        QCOMPARE(dm().value("trasp_r").isNull() ? QVariant() : dm().value("trasp_r"), traspR);
        QCOMPARE(!dm().value("destinaz").isNull(), destination);
        QCOMPARE(!dm().value("destinaz_citta").isNull(), destination);
        QCOMPARE(!dm().value("ora_dest").isNull(), destination);
        QCOMPARE(shown(&f, "DESTINAZ"), destination);
        QCOMPARE(shown(&f, "btnOspedaliTo"), destination);
        // The code stays visible in two cases: when there is a destination, and when the outcome
        // fixes the colour. For "DECEDUTO" it is shown but locked; for "INTERROTTA" it is hidden.
        QCOMPARE(shown(&f, "TRASP_R"), destination || colourFixed);
        QCOMPARE(enabled(&f, "TRASP_R"), !colourFixed);
        QCOMPARE(enabled(&f, "Btntrasp"), destination);
        QCOMPARE(enabled(&f, "nPz1"), destination);
        QCOMPARE(shown(&f, "lblOraInterrotta"), interrupted);
        QCOMPARE(shown(&f, "lblOraLib"), !interrupted);
        QCOMPARE(shown(&f, "ORA_POSTO"), !interrupted);
        if (colourFixed)
            QCOMPARE(f.colourShown(find<QComboBox>(&f, "TRASP_R")), QColor(Qt::white));
        // The loaded time needs the outcome "REGOLARE"; the cleared
        // destination time was written, the vehicle stays where it was.
        dm().setValue("ora_caric", QVariant());
        f.action("acnCaricato")->trigger();
        QVERIFY(dm().value("ora_caric").isNull());
        // Each IS NULL yields 1 or 0, so "1|1" means that both destination fields are empty in the
        // stored row too. "TRASPORTO CON MEDICO" keeps both and gives "0|0".
        QCOMPARE(text(QString("SELECT CONCAT_WS('|', ora_dest IS NULL, destinaz IS NULL) FROM servizi WHERE num=%1")
                          .arg(dm().num())),
                 destination ? QString("0|0") : QString("1|1"));
        QCOMPARE(text(QString("SELECT stato FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)),
                 QString("ATTESA"));

        // Back to the regular outcome: the transport code is to be chosen again.
        choose(&f, "STATO", "REGOLARE");
        // Even a code that survived the switch, or was set by it, is dropped on the way back to
        // "REGOLARE".
        QVERIFY(dm().value("trasp_r").isNull());
        QVERIFY(shown(&f, "DESTINAZ"));
        QVERIFY(enabled(&f, "TRASP_R"));
        QVERIFY(find<QRadioButton>(&f, "nPz1")->isChecked());
        QVERIFY(prompts->messages.isEmpty());
    }

    void colourCodes_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("dispatch white") << "TRASP_A" << "BIANCO" << true << QColor(Qt::white);
        QTest::newRow("dispatch black") << "TRASP_A" << "NERO" << true << QColor(Qt::white);
        QTest::newRow("dispatch green") << "TRASP_A" << "VERDE" << false << QColor(0, 255, 0);
        QTest::newRow("dispatch yellow") << "TRASP_A" << "GIALLO" << false << QColor(255, 255, 0);
        QTest::newRow("dispatch red") << "TRASP_A" << "ROSSO" << false << QColor(255, 0, 0);
        QTest::newRow("transport white") << "TRASP_R" << "BIANCO" << false << QColor(Qt::white);
        QTest::newRow("transport black") << "TRASP_R" << "NERO" << false << QColor(Qt::white);
        QTest::newRow("transport red") << "TRASP_R" << "ROSSO" << false << QColor(255, 0, 0);
    }
    // Yellow is chosen first, so a refused word has to remove an earlier valid code and its
    // colour. Otherwise a field that had been empty all along would pass the null check.
    void colourCodes()
    {
        QFETCH(QString, combo);
        QFETCH(QString, word);
        QFETCH(bool, refused);
        QFETCH(QColor, colour);
        Frame118 &f = liveFrame();
        const QByteArray name = combo.toLatin1();
        choose(&f, name, "GIALLO");
        choose(&f, name, word);
        const QString field = combo == "TRASP_A" ? "trasp_a" : "trasp_r";
        QCOMPARE(f.colourShown(find<QComboBox>(&f, name)), colour);
        if (refused) {
            QCOMPARE(prompts->texts(), QStringList{"Il codice colore specificato non è valido"});
            QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
            QVERIFY(dm().value(field).isNull());
            QCOMPARE(find<QComboBox>(&f, name)->currentIndex(), -1);
        } else {
            QVERIFY(prompts->messages.isEmpty());
            QCOMPARE(dm().value(field).toString(), word);
        }
    }

    // The team box needs the regular outcome together with at least one of the two support boxes.
    // Support is tried first under the wrong outcome, then ticked again after "REGOLARE"; with
    // both ticked, removing one leaves the box enabled and removing the second disables it.
    void medicalTeamNeedsSupportAndRegularOutcome()
    {
        Frame118 &f = liveFrame();
        auto *msa = find<QCheckBox>(&f, "chkMSA"), *eli = find<QCheckBox>(&f, "chkEli");
        auto *equipe = find<QCheckBox>(&f, "chkBoxEquipe");
        choose(&f, "STATO", "NON TRASPORTATO");
        msa->click();
        QVERIFY(!equipe->isEnabled());
        msa->click();
        choose(&f, "STATO", "REGOLARE");
        msa->click();
        QVERIFY(equipe->isEnabled());
        QCOMPARE(dm().value("msa").toString(), QString("True"));
        eli->click();
        msa->click();   // the helicopter is still there
        QVERIFY(equipe->isEnabled());
        eli->click();
        QVERIFY(!equipe->isEnabled());
    }

    void anotherVehicleForgetsTheEndOfAvailability()
    {
        const int a1 = putInService("A1", "H24");
        putInService("A2", "H16");
        Frame118 &f = liveFrame(0);
        // With this outcome there is nobody to carry, so choosing a position raises no question
        // about missing persons.
        choose(&f, "STATO", "NON TRASPORTATO");
        choose(&f, "POSIZIONE", "NON DISPONIBILE");
        choose(&f, "MOTIVOSTACCO", "FINE TURNO");
        QVERIFY(dm().endsAvailability());
        choose(&f, "MEZZIATTIVI", "A2");
        QVERIFY(!dm().endsAvailability());
        QCOMPARE(find<QComboBox>(&f, "POSIZIONE")->currentIndex(), -1);
        QVERIFY(!shown(&f, "MOTIVOSTACCO"));
        QCOMPARE(f.afterMission().choice(), Availability::None);
        // The two periods were inserted one after the other in a new database, so the second has
        // the id of the first plus one.
        QCOMPARE(dm().chosenPeriod(), std::optional<int>(a1 + 1));
        QCOMPARE(dm().value("cliente").toString(), QString("118 H16"));
    }

    // Choosing a position with no persons registered asks a question only when the outcome implies
    // a transport. The Cancel answer is queued before the choice that needs it, and afterwards the
    // list must still hold no persons.
    void placeholdersOnlyOnRequest()
    {
        Frame118 &f = liveFrame();
        choose(&f, "STATO", "NON TRASPORTATO");
        choose(&f, "POSIZIONE", "SERVIZIO IN ITINERE");
        QVERIFY(prompts->messages.isEmpty());   // nobody to carry
        choose(&f, "STATO", "REGOLARE");
        prompts->queue(PromptAnswer::Cancel);
        choose(&f, "POSIZIONE", "DISPONIBILE IN COLONNINA");
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(dm().DataSetTrasport->count(), 0);
        QCOMPARE(find<QPushButton>(&f, "Btntrasp")->text(), QString("0 &Registrati"));
    }

    void closingSummary()
    {
        Frame118 &f = liveFrame();
        type(&f, "NUM118", "x9");
        choose(&f, "STATO", "REGOLARE");
        type(&f, "ORA_DEST", "10.00");
        type(&f, "ORA_RIENTRO", "10.40");
        choose(&f, "POSIZIONE", "NON DISPONIBILE");
        choose(&f, "MOTIVOSTACCO", "RIFORNIMENTO");
        // The list is shared because the reading function is copied into each whenShown call. All
        // copies then append to the same list, which is cleared before each new reading.
        auto values = std::make_shared<QStringList>();
        auto read = [values](FrmChiusuraMissione &summary) {
            for (const char *name : {"valNumero", "valOraDestinazione", "valAttesa", "valDestinazione", "valComune",
                                     "valCodiceTrasporto", "valDisponibilita"})
                *values << find<QLabel>(&summary, name)->text();
            summary.reject();   // Esc
        };
        // The reader is registered before the action that opens the window, since it has to be
        // waiting when the window appears.
        whenShown<FrmChiusuraMissione>(read);
        f.action("acnOrari118")->trigger();
        // No free time yet: no waiting time.
        QCOMPARE(*values, QStringList({"X9", "10.00", "n/a", "", "", "", "NON DISPONIBILE (RIFORNIMENTO)"}));
        FrmChiusuraMissione *first = f.summaryWindow();

        values->clear();
        type(&f, "ORA_LIB", "10.20");
        type(&f, "DESTINAZ", "h. civile");
        type(&f, "destinaz_citta", "varese (va)");
        choose(&f, "TRASP_R", "GIALLO");
        whenShown<FrmChiusuraMissione>(read);
        find<QPushButton>(&f, "Btn118")->click();
        // The 40 minutes run from the destination time 10.00 to the return time 10.40. The free
        // time 10.20 does not shorten them, but without it the same two times gave "n/a" above.
        QCOMPARE(*values, QStringList({"X9", "10.00", "40 Minuti", "H. CIVILE", "VARESE (VA)", "GIALLO",
                                       "NON DISPONIBILE (RIFORNIMENTO)"}));
        QCOMPARE(f.summaryWindow(), first);   // made once, shown again

        // A time cleared since: its line is empty again, and so is the waiting time.
        values->clear();
        type(&f, "ORA_DEST", "");
        whenShown<FrmChiusuraMissione>(read);
        find<QPushButton>(&f, "Btn118")->click();
        QCOMPARE(values->mid(1, 2), QStringList({"", "n/a"}));
    }

    void mapSmsAndRovoVad()
    {
        Frame118 &f = liveFrame();
        find<QPushButton>(&f, "GetMap")->click();
        QCOMPARE(prompts->texts(), QStringList{"Inserire un'indirizzo valido."});
        QStringList located;
        registerAddressLocator([&](QWidget &, const QString &town, const QString &province, const QString &street) {
            located << town << province << street;
        });
        type(&f, "INDIRIZZO", "via roma");
        type(&f, "luogo_citta", "tradate (va)");
        find<QPushButton>(&f, "GetMap")->click();
        // The province remains part of the town text and the separate province argument is empty.
        // Town and street arrive in capitals although they were typed in small letters.
        QCOMPARE(located, QStringList({"TRADATE (VA)", "", "VIA ROMA"}));

        // "S.M.S.": refused while SMS handling is off, else "Invio SMS" on this record.
        prompts->clear();
        mod->settings.smsd = false;
        find<QPushButton>(&f, "btnSms")->click();
        QCOMPARE(prompts->texts(), QStringList{"SMS Disabilitati"});
        mod->settings.smsd = true;
        // The address of the data module is compared, not its contents, which shows that the
        // window works on this very record and not on a copy.
        const dmdServizi *seen = nullptr;
        test::whenModal<FrmSmsMissione>([&](FrmSmsMissione &sms) {
            seen = &sms.dm();
            sms.reject();
        });
        find<QPushButton>(&f, "btnSms")->click();
        QCOMPARE(seen, &dm());
        mod->settings.smsd = false;

        prompts->clear();
        f.action("acnRovoVad")->trigger();
        QCOMPARE(prompts->texts(), QStringList{"Funzione ancora non implementata"});
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
    }

    // Loads a stored mission and builds the frame with the live flag off. The vehicle is put in
    // service first only to show later that its state has not moved.
    void openedForCorrection()
    {
        const int period = putInService("A1", "H24");
        test::execOnOtherDesk({
            "INSERT INTO servizi (num, tipo, mezzo, cliente, num118, stato, luogo, luogo_citta, motivo, trasp_a, trasp_r, "
            "cs, autista, milite, centralino, dae, msa, msaonb, eli, vvf, poliz, msb, vnote, ora_part, ora_posto, km, "
            "data_serv, pagato, deleted) VALUES (77, '118', 'A1', '118 H24', 'C55', 'TRASPORTO CON MEDICO', "
            "'VIA ROMA INCROCIO CON VIA MILANO', 'TRADATE (VA)', 'MALORE', 'GIALLO', 'ROSSO', 'VERDI ANNA', "
            "'BIANCHI LUCA', 'RUSSO FRANCESCA', 'RICCI PAOLO', 'True', 'True', 'False', 'False', 'False', 'False', "
            "'False', 'False', '10.00', '10.10', 12, CURDATE(), 0, 0)",
        });
        const int id = number("SELECT id_servizio FROM servizi WHERE num=77");
        dmdServizi data(*mod, "FrmModificaMissione");
        data.OpenRecordDatasets();
        data.loadRecord(id);
        // Declared before the frame pointer so that the host is still there when the frame is
        // destroyed.
        Host correction;
        std::unique_ptr<Frame118> f(qobject_cast<Frame118 *>(createServiceFrame(1, nullptr, correction, false, data)));
        QVERIFY(f);
        // The place split back, the crossing ticked.
        QCOMPARE(find<QLineEdit>(f.get(), "INDIRIZZO")->text(), QString("VIA ROMA"));
        QCOMPARE(find<QLineEdit>(f.get(), "INCROCIO")->text(), QString("VIA MILANO"));
        QVERIFY(find<QCheckBox>(f.get(), "chkIncrocio")->isChecked());
        QVERIFY(!enabled(f.get(), "CIVICO"));
        QVERIFY(enabled(f.get(), "INCROCIO"));
        // Both codes coloured; the stored transport code kept with its outcome.
        QCOMPARE(f->colourShown(find<QComboBox>(f.get(), "TRASP_A")), QColor(255, 255, 0));
        QCOMPARE(f->colourShown(find<QComboBox>(f.get(), "TRASP_R")), QColor(255, 0, 0));
        QCOMPARE(data.value("trasp_r").toString(), QString("ROSSO"));
        QVERIFY(shown(f.get(), "DESTINAZ"));
        // Nothing the operator did not change is recomputed: the stored
        // "DAE a bordo" stays, although the crew leader has no defibrillator.
        QCOMPARE(data.value("dae").toString(), QString("True"));
        // No menu, no vehicle list toggle, no vehicle after the mission.
        for (QMenu &menu : correction.menus)
            QVERIFY(menu.actions().isEmpty());
        QVERIFY(!shown(f.get(), "sbListMezzi"));
        QVERIFY(shown(f.get(), "MEZZO"));
        QVERIFY(!enabled(f.get(), "POSIZIONE"));
        QVERIFY(!enabled(f.get(), "COLONNINA"));
        // A phase time stays in memory: nothing written, no vehicle moved.
        f->action("acnRientro")->trigger();
        QVERIFY(!data.value("ora_rientro").isNull());
        // A result of 1 means that the column is still NULL in the database, although the record
        // in memory already has the return time.
        QCOMPARE(number("SELECT ora_rientro IS NULL FROM servizi WHERE num=77"), 1);
        QCOMPARE(text(QString("SELECT stato FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)),
                 QString("LIBERO"));
        QVERIFY(prompts->messages.isEmpty());

        // A regular mission offers the hospital picker at once.
        f.reset();
        test::execOnOtherDesk({"UPDATE servizi SET stato='REGOLARE' WHERE num=77"});
        // The old frame is gone before the record is loaded again, so the new one is built from
        // the changed outcome and shares the data with no other frame.
        data.loadRecord(id);
        f.reset(qobject_cast<Frame118 *>(createServiceFrame(1, nullptr, correction, false, data)));
        QVERIFY(shown(f.get(), "btnOspedaliTo"));
        f.reset();
        data.CloseRecordDatasets();
    }
};

// A hand-written main is needed because the tests run under the program's own Application class.
// qExec's result becomes the exit code, which is zero only when no test failed.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    Frame118Test test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_services_frame118.moc"
