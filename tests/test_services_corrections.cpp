// The windows that complete the service record, on the real database: the
// correction of a stored service (type change, cancellation, the close rule,
// the ELSERV password), the missing number and the mission SMS.
#include "data/Connection.h"
#include "data/Utils.h"
#include "messaging/SmsGateway.h"
#include "services/MissionSmsText.h"
#include "services/ServiceHistory.h"
#include "services/ui/FrmStoricoModifiche.h"
#include "services/ui/FrmMissioneMancante.h"
#include "services/ui/FrmModificaMissione.h"
#include "services/ui/FrmSmsMissione.h"
#include "services/ui/ServiceFrame.h"
#include "shell/DashboardRules.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmPassword.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTableView>
#include <QtTest>

using namespace quadrillo;

namespace {
using test::child;

// Reads one value through the test support's other-desk access rather than through the window
// under test, so the checks see what was stored and not what a window still holds in memory. A
// NULL turns into an empty string here and into 0 in number(), so a query that must tell NULL
// apart has to do so in SQL.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// Picks an entry the way a user does. Setting the index from code does not make Qt emit
// activated(), which is reserved for user choices, so the signal is emitted by hand; without it a
// slot on that signal would never run. A missing entry fails the test, but QVERIFY2 returns from
// this helper alone and the caller carries on.
void choose(QComboBox *combo, const QString &shown)
{
    const int index = combo->findText(shown);
    QVERIFY2(index >= 0, qPrintable(shown));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A stored 118 mission, complete, with its flags and colour codes set.
int storeMission(int num, int repeat = 0)
{
    test::execOnOtherDesk({QString(
        "INSERT INTO servizi (num, num_repeat, tipo, data_serv, ora_serv, mezzo, autista, centralino, cs, milite, cliente, luogo, "
        "luogo_citta, motivo, num118, ora_part, ora_posto, ora_caric, ora_dest, ora_lib, ora_fine, destinaz, "
        "destinaz_citta, stato, km, trasp_a, trasp_r, dae, msa, msaonb, eli, vvf, poliz, vnote, msb) VALUES "
        "(%1, %2, '118', CURDATE(), '10.00', 'A1', 'BIANCHI LUCA', 'RICCI PAOLO', 'ROSSI MARIO', 'VERDI ANNA', '118', "
        "'VIA ROMA N. 3', 'TRADATE (VA)', 'MALORE', '7', '10.01', '10.10', '10.20', '10.30', '10.40', '10.50', "
        "'H. CIVILE', 'VARESE (VA)', 'REGOLARE', 12, 'ROSSO', 'GIALLO', 'True', 'True', 'True', 'True', 'True', "
        "'True', 'False', 'True')").arg(num).arg(repeat)});
    return number(QString("SELECT id_servizio FROM servizi WHERE num=%1 AND num_repeat=%2").arg(num).arg(repeat));
}

// Joins the chosen columns with a bar for one comparison. CONCAT_WS skips NULL arguments together
// with their separator, so a NULL column would shift the later values to the left; callers wrap
// such columns in IFNULL to keep their place.
QString row(int num, const QString &columns)
{
    return text(QString("SELECT CONCAT_WS('|', %1) FROM servizi WHERE num=%2").arg(columns).arg(num));
}
} // namespace

class CorrectionsTest : public QObject, public test::Desk {
    Q_OBJECT

    std::unique_ptr<FrmModificaMissione> openCorrection(int id)
    {
        // The window takes ownership of the correction, so a test reaches the record through
        // correction() and must not use it after the window is gone.
        return std::make_unique<FrmModificaMissione>(nullptr, std::make_unique<MissionCorrection>(*mod, "corr", id));
    }

private slots:
    // Qt Test runs this before each test function and again before each data row. Starting from a
    // new database is what lets several tests store the same numbers, such as 510 and 511, without
    // clashing.
    void init()
    {
        test::recreateDatabase(true);
        // The NUMEROSMS value comes back in missionSmsSend as the phone column of the queued
        // messages, so the two have to change together.
        startDesk(true, "[OPTIONS]\nSMSD=True\nNUMEROSMS=+390331000000\n");
    }
    void cleanup() { stopDesk(); }

    // "Yes" to the defaults question clears the flags and the colour codes;
    // "No" keeps them. The new type is saved with its own defaults.
    void typeChange_data()
    {
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<QString>("stored");
        // The fields are type, outcome, the eight flags and the two colour codes. The two bars at
        // the end are the separators around two empty codes, which row() keeps because the query
        // turns NULL into an empty string.
        QTest::newRow("yes") << true << "STAZIONAMENTO|REGOLARE|False|False|False|False|False|False|False|False||";
        // The flags repeat what storeMission wrote, including the single False of 'vnote', so a
        // flag that was reset or swapped with that one shows up.
        QTest::newRow("no") << false << "STAZIONAMENTO|REGOLARE|True|True|True|True|True|True|False|True|ROSSO|GIALLO";
    }
    void typeChange()
    {
        QFETCH(bool, defaults);
        QFETCH(QString, stored);
        const int id = storeMission(500);
        auto window = openCorrection(id);
        QCOMPARE(window->windowTitle(), QString("Modifica Missione (500)"));
        // Code 1 is the 118 frame; the change to STAZIONAMENTO below must replace it with the
        // frame of code 2.
        QVERIFY(window->CurrentFrame() && window->CurrentFrame()->cod() == 1);
        QVERIFY(!child<QPushButton>(window.get(), "btnEsci")->isEnabled() && child<QPushButton>(window.get(), "btnSalva")->isEnabled());

        // The question is asked while the combo is being changed, so its answer has to be waiting
        // before choose() is called.
        prompts->queue(defaults ? PromptAnswer::Yes : PromptAnswer::No);
        choose(child<QComboBox>(window.get(), "TIPO"), "STAZIONAMENTO");
        QCOMPARE(prompts->texts(), QStringList{"Cambiando genere di servizio non sarà possibile modificare alcuni "
                                               "campi\r\nVuoi impostarli ai valori di default?"});
        QCOMPARE(window->CurrentFrame()->cod(), 2);
        // Forgets the question just checked, so that the next check sees nothing but what the save
        // itself raises.
        prompts->clear();
        window->acnSalvaExecute();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(row(500, "tipo, stato, dae, msa, msaonb, eli, vvf, poliz, vnote, msb, IFNULL(trasp_a,''), "
                          "IFNULL(trasp_r,'')"),
                 stored);
        // Saved: only "Esci" is left, and the frame takes no typing.
        QVERIFY(child<QPushButton>(window.get(), "btnEsci")->isEnabled() && !child<QPushButton>(window.get(), "btnSalva")->isEnabled());
        QVERIFY(!window->CurrentFrame()->isEnabled());
    }

    // "Salva" answers Alt+V (Alt+S is the frame's "S.M.S.") and Ctrl+S: the
    // key runs the save's checks (this sheet has no transported person yet).
    void saveByKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Alt+V") << QKeySequence(Qt::ALT | Qt::Key_V);
        QTest::newRow("Ctrl+S") << QKeySequence(QKeySequence::Save);
    }
    void saveByKeys()
    {
        QFETCH(QKeySequence, keys);
        auto window = openCorrection(storeMission(510));
        auto *sms = window->findChild<QPushButton *>("btnSms");
        QVERIFY(sms && sms->text() == "&S.M.S.");
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(QApplication::focusWidget(), keys);
        QTRY_COMPARE(prompts->texts(), QStringList{"Inserire i dati della persona trasportata."});
    }

    // A service converted from an old register with a number already stored
    // ("bis") is corrected like any other; the first sheet stays as it was.
    void correctionOfConvertedRepeat()
    {
        const int first = storeMission(520);
        const int repeat = storeMission(520, 1);
        auto window = openCorrection(repeat);
        QCOMPARE(window->windowTitle(), QString("Modifica Missione (520 bis)"));
        prompts->queue(PromptAnswer::No);
        choose(child<QComboBox>(window.get(), "TIPO"), "STAZIONAMENTO");
        prompts->clear();
        window->acnSalvaExecute();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(text(QString("SELECT GROUP_CONCAT(CONCAT_WS('|', id_servizio, num_repeat, tipo) ORDER BY id_servizio) "
                              "FROM servizi WHERE num=520")),
                 QString("%1|0|118,%2|1|STAZIONAMENTO").arg(first).arg(repeat));
    }

    // Ticking "Scheda Annullata" asks for a reason; the saved row is the
    // cancelled form of the service and the dashboard strikes it out.
    // Unticking it again brings the type back.
    void cancellation()
    {
        const int id = storeMission(501);
        test::execOnOtherDesk({"UPDATE servizi SET autista=NULL, ora_fine=NULL, km=NULL WHERE num=501"});
        auto window = openCorrection(id);
        child<QCheckBox>(window.get(), "deleted")->click();
        QVERIFY(!window->CurrentFrame());
        QCOMPARE(child<QLabel>(window.get(), "lblTipo")->text(), QString("&Motivo :"));
        QCOMPARE(child<QComboBox>(window.get(), "TIPO")->accessibleName(), QString("Motivo"));   // announced by its label
        QVERIFY(child<QComboBox>(window.get(), "CENTRALINO")->isVisibleTo(window.get()) && child<QGroupBox>(window.get(), "grpNote")->isVisibleTo(window.get()));
        child<QCheckBox>(window.get(), "deleted")->click();   // back: the type returns, with its frame
        QCOMPARE(window->correction().dm().value("tipo").toString(), QString("118"));
        QCOMPARE(child<QComboBox>(window.get(), "TIPO")->accessibleName(), QString("Tipologia"));
        QCOMPARE(window->CurrentFrame()->cod(), 1);

        child<QCheckBox>(window.get(), "deleted")->click();
        window->acnSalvaExecute();   // no reason yet
        QCOMPARE(prompts->texts(), QStringList{"Specificare il motivo."});
        QCOMPARE(row(501, "IFNULL(deleted, 0)"), QString("0"));
        prompts->clear();
        choose(child<QComboBox>(window.get(), "TIPO"), "SCHEDA DUPLICATA");
        window->acnSalvaExecute();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(row(501, "deleted, tipo, autista, km, ora_fine"), QString("1|SCHEDA DUPLICATA|n/a|0|10.00"));

        mod->qryLast10Service->refresh();
        QVERIFY(mod->qryLast10Service->locate("num", 501));
        const DataSet *list = mod->qryLast10Service;
        const auto look = cellLook(DashboardGrid::Servizi, dashboardColumns(DashboardGrid::Servizi).first(),
                                   [list](const QString &field) { return list->value(field); });
        QCOMPARE(look.style, TextStyle::StruckGray);
    }

    // A correction writes what the operator typed and what the correction
    // rules derive from it, nothing else: every column of the row is read
    // before and after. The crew chief of the fixture carries a
    // defibrillator number, yet the stored "DAE a bordo" stays False; a
    // reason stored in small letters and an old time "9.5" stay as they are.
    void onlyTypedFieldsAreWritten_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("changed");   // column=value after the save
        QTest::newRow("km only") << false << QStringList{"km=25"};
        QTest::newRow("cancellation") << true
                                      << QStringList{"deleted=1", "tipo=SCHEDA DUPLICATA", "autista=n/a", "km=0"};
    }
    void onlyTypedFieldsAreWritten()
    {
        QFETCH(bool, cancel);
        QFETCH(QStringList, changed);
        const int id = storeMission(520);
        test::execOnOtherDesk({cancel ? "UPDATE servizi SET dae='False', autista=NULL, km=NULL, motivo='malore', ora_posto='9.5' WHERE num=520"
                                      : "UPDATE servizi SET dae='False', motivo='malore', ora_posto='9.5' WHERE num=520",
                               QString("INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese, socio) "
                                       "VALUES (%1, 520, 'NERI ADA', 'VIA MANZONI 3', 'TRADATE', 0)").arg(id)});
        auto columns = [&] {
            QMap<QString, QString> values;
            const QStringList names = text("SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position SEPARATOR '|') "
                                           "FROM information_schema.columns WHERE table_schema=DATABASE() "
                                           "AND table_name='servizi'").split('|');
            for (const QString &name : names)
                values[name] = text(QString("SELECT IFNULL(CAST(`%1` AS CHAR), '<NULL>') FROM servizi "
                                            "WHERE id_servizio=%2").arg(name).arg(id));
            return values;
        };
        QMap<QString, QString> expected = columns();
        QCOMPARE(expected.value("dae"), QString("False"));

        auto window = openCorrection(id);
        if (cancel) {
            child<QCheckBox>(window.get(), "deleted")->click();
            choose(child<QComboBox>(window.get(), "TIPO"), "SCHEDA DUPLICATA");
        } else {
            QLineEdit *km = child<QLineEdit>(window->CurrentFrame(), "KM");
            km->setFocus();
            km->clear();
            QTest::keyClicks(km, "25");
        }
        window->acnSalvaExecute();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        for (const QString &change : changed)
            expected[change.section('=', 0, 0)] = change.section('=', 1);
        const QMap<QString, QString> stored = columns();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(stored.value(it.key()) == it.value(),
                     qPrintable(QString("%1: %2 -> %3").arg(it.key(), it.value(), stored.value(it.key()))));
    }

    // Every correction leaves its trail in its own transaction: where, who,
    // each field before and after, for the service and its persons. A
    // refused save leaves none, nobody can change or remove the trail, and
    // the window shows it read only.
    void historyOfCorrections()
    {
        const int id = storeMission(510);
        auto trail = [&]() -> QStringList {
            QStringList lines;
            for (const HistoryEntry &e : ServiceHistory::of(mod->connection(), id)) {
                if (e.host != QSysInfo::machineHostName() || e.osUser != ServiceHistory::systemUser())
                    lines << QString("written by %1 as %2").arg(e.host, e.osUser);
                lines << QString("%1 %2: %3 -> %4")
                             .arg(e.record, e.field, e.oldValue.isNull() ? "NULL" : e.oldValue.toString(),
                                  e.newValue.isNull() ? "NULL" : e.newValue.toString());
            }
            return lines;
        };
        {   // a correction and a person added
            auto window = openCorrection(id);
            dmdServizi &dm = window->correction().dm();
            dm.setValue("motivo", "CADUTA");
            const int person = dm.addTrasportato();
            dm.DataSetTrasport->setValue(person, "nominativo", "NERI ADA");
            dm.DataSetTrasport->setValue(person, "indirizzo", "VIA MANZONI 3");
            dm.DataSetTrasport->setValue(person, "paese", "TRADATE");
            const auto outcome = window->correction().save();
            QVERIFY2(outcome == MissionCorrection::Outcome::Saved, qPrintable(prompts->texts().join('\n')));
        }
        QStringList first = trail();
        first.sort();
        QCOMPARE(first, (QStringList{"servizi motivo: MALORE -> CADUTA", "trasport indirizzo: NULL -> VIA MANZONI 3",
                                     "trasport nominativo: NULL -> NERI ADA", "trasport paese: NULL -> TRADATE",
                                     "trasport socio: NULL -> 0"}));
        {   // a type change
            auto window = openCorrection(id);
            prompts->queue(PromptAnswer::No);
            choose(child<QComboBox>(window.get(), "TIPO"), "STAZIONAMENTO");
            window->acnSalvaExecute();
        }
        QVERIFY(trail().contains("servizi tipo: 118 -> STAZIONAMENTO"));
        {   // the person removed, and a cancellation
            auto window = openCorrection(id);
            window->correction().dm().DataSetTrasport->deleteRow(0);
            child<QCheckBox>(window.get(), "deleted")->click();
            choose(child<QComboBox>(window.get(), "TIPO"), "SCHEDA DUPLICATA");
            prompts->clear();
            window->acnSalvaExecute();
            QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        }
        const QStringList last = trail();
        for (const char *line : {"servizi deleted: NULL -> 1", "servizi tipo: STAZIONAMENTO -> SCHEDA DUPLICATA",
                                 "trasport nominativo: NERI ADA -> NULL", "trasport socio: 0 -> NULL"})
            QVERIFY2(last.contains(line), qPrintable(line + QString("\n") + last.join('\n')));
        const int rows = last.size();

        {   // refused by the server: no trail either
            test::execOnOtherDesk({"CREATE TRIGGER servizi_refused BEFORE UPDATE ON servizi FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"});
            auto window = openCorrection(id);
            window->correction().dm().setValue("note", "RIFIUTATA");
            QCOMPARE(window->correction().save(), MissionCorrection::Outcome::Failed);
            test::execOnOtherDesk({"DROP TRIGGER servizi_refused"});
        }
        QCOMPARE(trail().size(), rows);
        for (const char *sql : {"DELETE FROM service_history", "UPDATE service_history SET new_value = 'X'"})
            QVERIFY_THROWS_EXCEPTION(DbError, mod->connection().exec(sql));
        QCOMPARE(trail().size(), rows);

        auto window = openCorrection(id);
        QPushButton *history = child<QPushButton>(window.get(), "btnStorico");
        QCOMPARE(history->text(), QString("Storico modi&fiche"));
        test::whenModal<FrmStoricoModifiche>([rows](FrmStoricoModifiche &shown) {
            QCOMPARE(shown.trail().count(), rows);
            const QAbstractItemModel *grid = child<QTableView>(&shown, "grdStorico")->model();
            QCOMPARE(grid->columnCount(), 10);
            QCOMPARE(grid->headerData(3, Qt::Horizontal).toString(), QString("Account database"));
            QCOMPARE(grid->headerData(4, Qt::Horizontal).toString(), QString("Host collegato"));
            QCOMPARE(grid->index(0, 3).data().toString(), test::serverSettings().user);
            QVERIFY(!(grid->flags(grid->index(0, 9)) & Qt::ItemIsEditable));
            // "Trasportato" names a person only on the rows about one.
            for (int row = 0; row < grid->rowCount(); ++row) {
                const bool person = grid->index(row, 5).data().toString() == QLatin1String("Trasportato");
                QCOMPARE(grid->index(row, 6).data().toString().isEmpty(), !person);
            }
            shown.accept();
        });
        history->click();
    }

    // A desk writing a history row under another workstation, user and
    // account: the server stamps the account and host of the session.
    void forgedHistoryRowShowsTheRealAccount()
    {
        const int id = storeMission(512);
        const QString account = QStringLiteral("'quadrillo_forger'@'127.0.0.1'");
        test::execOnOtherDesk({QStringLiteral("DROP USER IF EXISTS %1").arg(account),
                               QStringLiteral("CREATE USER %1 IDENTIFIED BY 'Forger-1'").arg(account),
                               QStringLiteral("CALL grant_desk_account('quadrillo_forger', '127.0.0.1')")});
        const auto drop = qScopeGuard([&] { test::execOnOtherDesk({QStringLiteral("DROP USER %1").arg(account)}); });
        ConnectionSettings desk = test::serverSettings();
        desk.user = QStringLiteral("quadrillo_forger");
        desk.password = QStringLiteral("Forger-1");
        Connection forger(QStringLiteral("forger"));
        forger.configure(desk);
        forger.exec(QStringLiteral("INSERT INTO service_history (id_servizio, num, host, os_user, db_account, db_host, "
                                   "record, field, old_value, new_value) VALUES (:id, 512, 'SEDE-PC1', 'direttore', "
                                   "'quadrillo_admin', 'server-sede', 'servizi', 'km', '10', '99')"),
                    {{QStringLiteral("id"), id}});
        const QList<HistoryEntry> trail = ServiceHistory::of(mod->connection(), id);
        QCOMPARE(trail.size(), 1);
        QCOMPARE(trail.first().host, QString("SEDE-PC1"));   // what the program reported
        QCOMPARE(trail.first().dbAccount, QString("quadrillo_forger"));
        QCOMPARE(trail.first().dbHost, QString("127.0.0.1"));
    }

    // Another desk stores the service being corrected: the window says so,
    // and the save is refused rather than overwrite the other desk's data.
    void toldWhenAnotherDeskChangedTheRecord()
    {
        const int id = storeMission(511);
        // The person is stored before the window opens and so belongs to the state it loads. A
        // service with persons must not be reported as changed when nobody touched it.
        test::execOnOtherDesk({QString("INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese, socio) "
                                       "VALUES (%1, 511, 'NERI ADA', 'VIA MANZONI 3', 'TRADATE', 0)").arg(id)});
        auto window = openCorrection(id);
        QLabel *notice = child<QLabel>(window.get(), "lblAltraPostazione");
        // Runs the check directly with nothing changed, to rule out a false notice. The notice is
        // tested with isHidden() because the window is never shown, and isVisible() would be false
        // in both cases.
        window->checkChangedElsewhere();
        QVERIFY(notice->isHidden());
        mod->startLiveUpdates();
        QTest::qWait(1200);
        test::execOnOtherDesk({"UPDATE servizi SET motivo = 'ALTRO' WHERE num = 511"});
        // Keeps processing events while it waits, up to 2.5 seconds, so the live updates can reach
        // the window; a plain sleep would block them.
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 2500);
        QCOMPARE(notice->text(), FrmModificaMissione::ChangedElsewhereText);
        // Both desks now hold a different value for the same field. The save must fail, and
        // 'ALTRO' must survive in the row.
        window->correction().dm().setValue("motivo", "CADUTA");
        const auto outcome = window->correction().save();
        QVERIFY2(outcome == MissionCorrection::Outcome::Failed, qPrintable(prompts->texts().join('\n')));
        QCOMPARE(row(511, "motivo"), QString("ALTRO"));
    }

    // Closing while editing asks; Cancel stays, No drops the changes, and
    // Esc is "Esci".
    void closeRule()
    {
        const int id = storeMission(502);
        auto window = openCorrection(id);
        // The window has to be visible here, because the rule is observed through isVisible()
        // after the Esc key and after close().
        window->show();
        window->correction().dm().setValue("motivo", "CADUTA");
        prompts->queue(PromptAnswer::Cancel);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCOMPARE(prompts->texts(), QStringList{"Attenzione , Modifiche non salvate.\r\nSalvare le modifiche prima di uscire?"});
        QVERIFY(window->isVisible());
        prompts->queue(PromptAnswer::No);
        // This is a second attempt to leave, so the question comes again and takes the No queued
        // just above. The row then still holds the stored 'MALORE', which shows the edit was
        // dropped and not saved.
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(row(502, "motivo"), QString("MALORE"));
    }

    // Closing a correction at once asks nothing and writes nothing, whatever
    // the stored record leaves null; a field the operator really changed is
    // still asked about.
    void closingUntouchedAsksNothing_data()
    {
        QTest::addColumn<QString>("insert");   // the columns after num, num_repeat
        QTest::addColumn<QString>("typed");    // a box to type in (a time for ORA_*), or one to tick
        const QString bare = "data_serv, tipo) VALUES (%1, 0, CURDATE(), '%2')";
        for (const char *type : {"118", "STAZIONAMENTO", "TRASPORTO", "TRASPORTO AMBULANZA", "AUTOMEDICA",
                                 "TRASPORTO DISABILI", "TRASPORTO A FORFAIT", "GUARDIA MEDICA", "TRASPORTO SPECIALE"})
            QTest::newRow(type) << bare.arg("%1", type) << QString();
        QTest::newRow("cancelled") << "data_serv, tipo, deleted) VALUES (%1, 0, CURDATE(), 'SCHEDA DUPLICATA', 1)" << QString();
        QTest::newRow("complete 118") << "" << QString();
        QTest::newRow("118, reason typed") << bare.arg("%1", "118") << "MOTIVO";
        QTest::newRow("118, km typed") << bare.arg("%1", "118") << "KM";
        QTest::newRow("118, MSA ticked") << bare.arg("%1", "118") << "chkMSA";
        QTest::newRow("transport, time typed") << bare.arg("%1", "TRASPORTO") << "ORA_SERV";
        QTest::newRow("cancelled note typed") << "data_serv, tipo, deleted) VALUES (%1, 0, CURDATE(), 'SCHEDA DUPLICATA', 1)"
                                              << "note";
    }
    void closingUntouchedAsksNothing()
    {
        QFETCH(QString, insert);
        QFETCH(QString, typed);
        const int id = insert.isEmpty()
                           ? storeMission(520)
                           : (test::execOnOtherDesk({"INSERT INTO servizi (num, num_repeat, " + insert.arg(520)}),
                              number("SELECT id_servizio FROM servizi WHERE num=520"));
        const QString everything = "SELECT CONCAT_WS('|', " + text("SELECT GROUP_CONCAT(CONCAT('IFNULL(', "
                                   "column_name, \",'<null>')\") ORDER BY ordinal_position) FROM "
                                   "information_schema.columns WHERE table_schema=DATABASE() AND "
                                   "table_name='servizi'") + ") FROM servizi WHERE num=520";
        const QString before = text(everything);
        auto window = openCorrection(id);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (!typed.isEmpty()) {
            QWidget *box = window->findChild<QWidget *>(typed);
            QVERIFY2(box && box->isVisible(), qPrintable(typed));
            box->setFocus();
            if (auto *tick = qobject_cast<QCheckBox *>(box))
                tick->click();
            else
                QTest::keyClicks(box, typed.startsWith("ORA_") ? "1130" : "7");
            prompts->queue(PromptAnswer::Cancel);
        }
        QTest::keyClick(window.get(), Qt::Key_Escape);
        if (typed.isEmpty()) {
            QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
            QVERIFY(!window->isVisible());
        } else {
            QCOMPARE(prompts->texts(),
                     QStringList{"Attenzione , Modifiche non salvate.\r\nSalvare le modifiche prima di uscire?"});
            QVERIFY(window->isVisible());
            prompts->queue(PromptAnswer::No);
            window->close();
            QVERIFY(!window->isVisible());
        }
        QCOMPARE(text(everything), before);
    }

    // The password is asked before anything is read: refused, no window.
    void correctionNeedsElservPassword()
    {
        storeMission(503);
        QWidget owner;
        // The refusal is arranged beforehand because correct() does not return until the password
        // window has been dealt with.
        test::whenModal<FrmPassword>([](FrmPassword &password) { password.reject(); });
        const int id = number("SELECT id_servizio FROM servizi WHERE num=503");
        QVERIFY(!FrmModificaMissione::correct(*mod, owner, id));
        QVERIFY(!QApplication::activeModalWidget());
        delete FrmPassword::instance();
    }

    // The dashboard's "Modifica Missione" opens the selected service, and its
    // 118 frame's "S.M.S." button queues the canned message for the vehicle.
    void fromDashboardToMissionSms()
    {
        storeMission(504);
        // The mission was inserted behind the dashboard's back, so its list is read again before
        // the row can be located and taken as the selected service.
        mod->qryLast10Service->refresh();
        QVERIFY(mod->qryLast10Service->locate("num", 504));
        QWidget owner;
        QString title;
        // The handlers are nested: the outer one runs while the correction window is open, and it
        // registers the inner one before its click opens the SMS window. Each closes its own
        // window, so control returns in the reverse order and the menu action below can finish.
        test::whenModal<FrmModificaMissione>([&](FrmModificaMissione &window) {
            title = window.windowTitle();
            test::whenModal<FrmSmsMissione>([](FrmSmsMissione &sms) {
                sms.choose(1);
                sms.btnInviaClick();
            });
            child<QPushButton>(window.CurrentFrame(), "btnSms")->click();
            prompts->queue(PromptAnswer::No);   // leaving without saving
            window.close();
        });
        actionHandler("FrmMain.mnuModificaMissione")(owner);
        QCOMPARE(title, QString("Modifica Missione (504)"));
        // The text ends in 'Rif: ' with nothing after it, because the stored mission has no
        // reference; missionSmsTexts covers the case with one.
        QCOMPARE(text("SELECT CONCAT_WS('|', `number`, `text`) FROM outbox"),
                 QString("3401120001|Missione 118 7 Ora: 10.00 Mot.: MALORE Cod ROSSO - Comune: TRADATE (VA) "
                         "Luogo: VIA ROMA N. 3 Rif: "));
    }

    // The missing number: refused when not digits or taken; above the counter
    // it asks, and the counter follows so that the next record draws after it.
    void missingNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("inserted");
        const QString higher =
            "Il numero di missione inserito è più alto dell'ultimo generato, sicuro di voler proseguire?";
        // The rows assume the counter at 60 and number 50 already taken, as missingNumber sets
        // them up. So 40 is free and below, 75 is above and needs a confirmation, and '4O' ends in
        // the letter O.
        QTest::newRow("below counter") << "40" << QList<PromptAnswer>{} << QStringList{} << true;
        QTest::newRow("above, yes") << "75" << QList<PromptAnswer>{PromptAnswer::Yes} << QStringList{higher} << true;
        QTest::newRow("above, no") << "75" << QList<PromptAnswer>{PromptAnswer::No} << QStringList{higher} << false;
        QTest::newRow("taken") << "50" << QList<PromptAnswer>{}
                               << QStringList{"Esiste già una missione con il numero: 50"} << false;
        QTest::newRow("not digits") << "4O" << QList<PromptAnswer>{}
                                    << QStringList{"Il numero di missione deve essere composto solo da cifre."} << false;
    }
    void missingNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, inserted);
        // The counter is set directly, and storeMission writes its number without drawing from it,
        // so it is still 60 when the window opens.
        test::execOnOtherDesk({"UPDATE sequence SET id = 60"});
        storeMission(50);
        const int before = number("SELECT COUNT(*) FROM servizi");
        for (PromptAnswer a : answers)
            prompts->queue(a);

        FrmMissioneMancante window(nullptr, mod->connection());
        window.show();
        // The confirmation box is what enables the button; the number and the two choices are
        // judged after the click.
        QVERIFY(!child<QPushButton>(&window, "btnOK")->isEnabled());
        child<QLineEdit>(&window, "edtNumero")->setText(typed);
        child<QCheckBox>(&window, "chkConferma")->click();
        QVERIFY(child<QPushButton>(&window, "btnOK")->isEnabled());
        choose(child<QComboBox>(&window, "TIPO"), "TRASPORTO");
        choose(child<QComboBox>(&window, "CENTRALINO"), "RICCI PAOLO");
        child<QPushButton>(&window, "btnOK")->click();
        QCOMPARE(prompts->texts(), messages);
        QCOMPARE(window.result() == QDialog::Accepted, inserted);
        QCOMPARE(number("SELECT COUNT(*) FROM servizi"), before + (inserted ? 1 : 0));
        if (!inserted)
            return;
        QCOMPARE(row(typed.toInt(), "data_serv = CURDATE(), tipo, centralino"), QString("1|TRASPORTO|RICCI PAOLO"));
        // The counter moves up but not back: typing 40 leaves it at 60 and the next draw gives 61,
        // while 75 raises it to 75 and the next draw gives 76. The stored value is compared before
        // drawing.
        const int counter = std::max(60, typed.toInt());
        QCOMPARE(number("SELECT id FROM sequence"), counter);
        QCOMPARE(mod->drawSequenceNumber(), counter + 1);
    }

    // The canned texts from the record, and the refusals.
    void missionSmsTexts()
    {
        const int id = storeMission(510);
        test::execOnOtherDesk({"UPDATE servizi SET riferimenti='CITOFONO ROSSI' WHERE num=510"});
        MissionCorrection record(*mod, "sms", id);
        dmdServizi &dm = record.dm();
        QCOMPARE(MissionSmsText::choose(1, dm).text,
                 QString("Missione 118 7 Ora: 10.00 Mot.: MALORE Cod ROSSO - Comune: TRADATE (VA) Luogo: VIA ROMA N. 3 "
                         "Rif: CITOFONO ROSSI"));
        QVERIFY(MissionSmsText::choose(2, dm).text.startsWith("Modifica Missione 118 7 Ora: 10.00"));
        QCOMPARE(MissionSmsText::choose(3, dm).text, QString());
        QCOMPARE(MissionSmsText::choose(3, dm).notice, QString("La missione non risulta interrotta"));
        // Changes the record in memory alone; the texts are built from the record object, so no
        // save is needed. The same choice 3 that was refused now gives a text, with the time taken
        // from 'ora_lib', 10.40.
        dm.setValue("stato", "INTERROTTA");
        QCOMPARE(MissionSmsText::choose(3, dm).text, QString("Missione interrotta alle ore: 10.40"));
        QCOMPARE(MissionSmsText::choose(4, dm).text, QString("Liberi alle ore: 10.40 servizio interno n: 510"));
        QCOMPARE(MissionSmsText::choose(8, dm).text, QString("La C.O. chiede di eseguire E.C.G."));
        QVERIFY(MissionSmsText::choose(9, dm).editable);
    }

    void smsPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieces");
        // The limits fit pieces of 159 characters, the length missionSmsSend finds in the queue:
        // 160 splits into 159 + 1, and 320 into 159 + 159 + 2. An empty text still counts as one
        // piece.
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("159") << QString(159, 'a') << 1;
        QTest::newRow("160") << QString(160, 'a') << 2;
        QTest::newRow("161") << QString(161, 'a') << 2;
        QTest::newRow("200") << QString(200, 'a') << 2;
        QTest::newRow("320") << QString(320, 'a') << 3;
        QTest::newRow("321") << QString(321, 'a') << 3;
        QTest::newRow("accented 160") << QString(160, QChar(0x00E8)) << 2;
    }
    void smsPieces()
    {
        QFETCH(QString, text);
        QFETCH(int, pieces);
        // The count and the actual split are separate functions and must agree, since one feeds
        // the figure shown to the user and the other the queue. Joining the pieces again proves
        // that no character is lost or repeated at a cut.
        QCOMPARE(MissionSmsText::pieces(text), pieces);
        QCOMPARE(SmsPieces(text).size(), pieces);
        QCOMPARE(SmsPieces(text).join(QString()), text);
    }

    // "Invia" through the window: refused while SMS handling is off or the
    // vehicle has no phone; otherwise queued in pieces, and said so.
    void missionSmsSend()
    {
        const int id = storeMission(511);
        MissionCorrection record(*mod, "sms", id);
        dmdServizi &dm = record.dm();
        const QString free(200, 'x');
        {
            FrmSmsMissione window(nullptr, dm, true);
            QCOMPARE(child<QLabel>(&window, "lblMezzo")->text(), QString("Il messaggio sarà inviato al mezzo \"A1\""));
            window.choose(9);
            QVERIFY(!child<QPlainTextEdit>(&window, "txtMessaggio")->isReadOnly());
        }
        // Returns whether the window closed as accepted. The Qt Test macros leave with a bare
        // return, which does not compile in a lambda that returns a value, so a wrong count ends
        // the program through qFatal instead.
        auto send = [&](bool enabled) -> bool {
            FrmSmsMissione window(nullptr, dm, enabled);
            window.choose(9);
            // 200 characters typed over two lines.
            child<QPlainTextEdit>(&window, "txtMessaggio")->setPlainText(free.left(100) + "\n" + free.mid(101));
            // The text is 100 characters, a line break and the remaining 99, so 200 in all with
            // the break counted, which makes two messages.
            if (child<QLabel>(&window, "lblTotSms")->text() != "2")
                qFatal("wrong SMS count");
            window.btnInviaClick();
            return window.result() == QDialog::Accepted;
        };
        QVERIFY(!send(false));
        QCOMPARE(prompts->texts(), QStringList{"SMS Disabilitati"});
        prompts->clear();
        test::execOnOtherDesk({"UPDATE park SET telefono=NULL WHERE cod_auto='A1'"});
        QVERIFY(!send(true));
        QCOMPARE(prompts->texts(), QStringList{"Attenzione, nessun numero telefonico memorizzato per il mezzo A1"});
        // Neither refusal may leave a row behind, not even a first piece.
        QCOMPARE(number("SELECT COUNT(*) FROM outbox"), 0);
        prompts->clear();
        test::execOnOtherDesk({"UPDATE park SET telefono='3401120001' WHERE cod_auto='A1'"});
        QVERIFY(send(true));
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY2(prompts->texts().first().contains("in coda"), qPrintable(prompts->texts().first()));
        QVERIFY(!prompts->texts().first().contains("inviato", Qt::CaseInsensitive));
        // The 200 characters were queued as 159 and 41, in order of id. The doubled backslash
        // reaches the server as its own escape for a line break, and a LOCATE result of 0 means
        // that none was found in either piece.
        QCOMPARE(text("SELECT GROUP_CONCAT(CONCAT_WS(':', `number`, phone, processed, CHAR_LENGTH(`text`), "
                      "LOCATE('\\n', `text`)) ORDER BY id) FROM outbox"),
                 QString("3401120001:+390331000000:0:159:0,3401120001:+390331000000:0:41:0"));  // the line break became a blank
    }
};

// The program's own Application object is needed here, so the usual Qt Test main macro is not
// used. The exit code is 0 when the tests pass and otherwise reflects the failures.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    CorrectionsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_services_corrections.moc"
