// Transmira's window driven through its pages offscreen: connections tested,
// the check-box rules, the summary, Import with the "Seleziona qualifica"
// questions, the log saved on the desktop, and the desk opening the result.
#include "data/ScriptRunner.h"
#include "data/SectionPasswords.h"
#include "services/ServiceList.h"
#include "services/ServiceResult.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"
#include "wizard/Catalog.h"
#include "wizard/ui/SelectQual.h"
#include "wizard/ui/mainForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

using namespace quadrillo;
using namespace quadrillo::wizard;

// Takes one window through a whole conversion, from a freshly loaded old database to a desk
// working on the new one. The slots share m_form and each goes on from the page where the one
// before left it, so they pass only together and in the order written. Prompts do not wait for a
// user: answers are queued before the click that needs them, and the messages are recorded for
// comparison. importAndSaveLog() fills the new database and keeps the passwords in m_shown, and
// the desk slot depends on both.
class WizardWindowTest : public QObject, public test::Desk {
    Q_OBJECT

    QTemporaryDir m_home;
    // Made in initTestCase() once the environment and the databases are ready, and destroyed in
    // cleanupTestCase() before the database is made again.
    std::unique_ptr<mainForm> m_form;
    QList<SectionPassword> m_shown;   // the passwords the wizard showed

    template <typename T>
    T *child(const char *name) const
    {
        T *widget = m_form->findChild<T *>(QLatin1String(name));
        // A missing widget ends the whole run with its name, so callers use the returned pointer
        // without a check.
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QCheckBox *box(const char *name) const { return child<QCheckBox>(name); }

    // Answers every "Seleziona qualifica" with the last grade offered.
    void answerQualifications(int left)
    {
        // Ends the chain: started with 2, it answers two dialogs and sets up no third answer.
        if (left == 0)
            return;
        test::whenModal<SelectQual>([this, left](SelectQual &dialog) {
            auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cmbQualifica"));
            combo->setCurrentIndex(combo->count() - 1);
            dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            // The next answer is set up only after the click has settled this dialog, so each
            // dialog uses up one answer.
            answerQualifications(left - 1);
        });
    }

private slots:
    void initTestCase()
    {
        // HOME and the configuration folder point into the temporary folder before the window
        // exists. The log saved on the desktop is later looked for there, and the settings of
        // whoever runs the test stay out of it.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        prompts = test::installScriptedPrompter();
        CatalogConnection server(QStringLiteral("setup"));
        ConnectionSettings s = test::serverSettings();
        // The login goes to the server without choosing a catalog, because the two catalogs are
        // dropped and one is made again over this connection.
        s.catalog.clear();
        server.open(s);
        // Remains of an earlier run are removed. The old catalog is loaded again below, while
        // quadrillo_5 has to be absent because the wizard creates it itself during the import.
        QSqlQuery(server.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS db_qmt_4"));
        QSqlQuery(server.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS quadrillo_5"));
        const QString sample = QStringLiteral(QUADRILLO_SOURCE_DIR "/wizard/sample/");
        // The schema comes first and the data is joined to it after an empty line, so both run as
        // one script over the same connection and the rows find their tables.
        runSqlScript(server.database(),
                     creationScript(QStringLiteral("db_qmt_4"), readScriptFile(sample + QStringLiteral("db_qmt_4_schema.sql")))
                         + QStringLiteral("\n\n") + readScriptFile(sample + QStringLiteral("db_qmt_4_data.sql")));
        m_form = std::make_unique<mainForm>();
        m_form->show();
    }

    void connectionPages()
    {
        const ConnectionSettings s = test::serverSettings();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Transmira"));
        QCOMPARE(child<QLineEdit>("edOldDatabase")->text(), QStringLiteral("db_qmt_4"));
        m_form->next();
        // Host and port go into the one field as "host:port", the form splitHostField() describes.
        child<QLineEdit>("edOldHost")->setText(QStringLiteral("%1:%2").arg(s.host).arg(s.port));
        child<QLineEdit>("edOldUser")->setText(s.user);
        // The refused login is tried first: it must show the server's own words and leave the
        // wizard on page 1.
        child<QLineEdit>("edOldPassword")->setText(QStringLiteral("wrong"));
        child<QPushButton>("btnTestOld")->click();
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        QVERIFY2(prompts->messages.first().text.contains(QStringLiteral("Access denied")), qPrintable(prompts->messages.first().text));
        QCOMPARE(m_form->currentId(), 1);
        // Emptied so that the next comparison of the whole list sees only the message of the
        // second attempt.
        prompts->clear();
        child<QLineEdit>("edOldPassword")->setText(s.password);
        child<QPushButton>("btnTestOld")->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Connection succefuly")});

        m_form->next();
        box("chkSameCredentials")->setChecked(true);
        QCOMPARE(child<QLineEdit>("edNewUser")->text(), s.user);
        QCOMPARE(child<QLineEdit>("edNewPassword")->text(), s.password);
        // Another name is typed first, to show that ticking the box replaces it with quadrillo_5
        // and locks the field.
        child<QLineEdit>("edNewDatabase")->setText(QStringLiteral("altro"));
        box("chkCreateDatabase")->setChecked(true);
        QCOMPARE(child<QLineEdit>("edNewDatabase")->text(), QStringLiteral("quadrillo_5"));
        QVERIFY(!child<QLineEdit>("edNewDatabase")->isEnabled());
        prompts->clear();
        child<QPushButton>("btnTestNew")->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Connection succefuly")});

        // Chosen section passwords must be typed twice alike; generated is the default.
        QVERIFY(child<QWidget>("grpSectionPasswords")->isEnabled());
        QVERIFY(child<QRadioButton>("rbGeneratePasswords")->isChecked() && !child<QLineEdit>("edPwdADMIN")->isEnabled());
        child<QRadioButton>("rbChoosePasswords")->setChecked(true);
        // edPwdADMINAgain is left out of the list on purpose: it gets a different text below, so
        // one pair alone differs and that must be enough to hold the wizard on page 2.
        for (const char *name : {"edPwdGESTVOL", "edPwdGESTVOLAgain", "edPwdELSERV", "edPwdELSERVAgain", "edPwdADMIN",
                                 "edPwdSOCI", "edPwdSOCIAgain"})
            child<QLineEdit>(name)->setText(QStringLiteral("uguale"));
        child<QLineEdit>("edPwdADMINAgain")->setText(QStringLiteral("diversa"));
        prompts->clear();
        m_form->next();
        QCOMPARE(m_form->currentId(), 2);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Scrivere la password di ogni sezione due volte, uguale nelle due caselle.")});
        // Back to generated passwords, otherwise the differing pair would stop the next() at the
        // start of tableBoxes() too.
        child<QRadioButton>("rbGeneratePasswords")->setChecked(true);
        // Converting into an existing database: its passwords are not asked.
        box("chkCreateDatabase")->setChecked(false);
        QVERIFY(!child<QWidget>("grpSectionPasswords")->isEnabled());
        // Ticked again because the summary and the import further on expect a new database to be
        // created.
        box("chkCreateDatabase")->setChecked(true);
        // The fullest page still fits a laptop screen.
        QVERIFY2(m_form->sizeHint().height() <= 740 && m_form->sizeHint().width() <= 1366,
                 qPrintable(QStringLiteral("%1x%2").arg(m_form->sizeHint().width()).arg(m_form->sizeHint().height())));
    }

    void tableBoxes()
    {
        m_form->next();
        QCOMPARE(m_form->currentId(), 3);
        QVERIFY(box("chkPersonale")->isChecked() && !box("chkServizi")->isChecked() && box("chkOrtelio")->isChecked());
        // Personale is unticked first, so that the tick found after choosing Squadre festivi can
        // only come from the rule between the boxes. The rule matters because Converter::teams()
        // empties the personale table, and the people must then be converted again.
        box("chkPersonale")->setChecked(false);
        box("chkTurniFestivi")->setChecked(true);
        QVERIFY(box("chkPersonale")->isChecked() && !box("chkPersonale")->isEnabled());
        box("chkTurniFestivi")->setChecked(false);
        // Letting go of the dependent box unlocks Personale but leaves it ticked.
        QVERIFY(box("chkPersonale")->isChecked() && box("chkPersonale")->isEnabled());
        // Transported persons look up their service in the new servizi table, so their box brings
        // Servizi with it and locks it.
        box("chkTrasportati")->setChecked(true);
        QVERIFY(box("chkServizi")->isChecked() && !box("chkServizi")->isEnabled());
        box("chkTutte")->setChecked(true);
        for (QCheckBox *b : child<QWidget>("grpTables")->findChildren<QCheckBox *>())
            QVERIFY2(b->isChecked(), qPrintable(b->text()));
    }

    void summaryAndCancel()
    {
        m_form->next();
        QCOMPARE(m_form->currentId(), 4);
        // The whole text is compared line by line. The table line keeps the order of
        // allTableBoxes(), not that of the import, and ends with a comma and a space because each
        // label carries its own.
        QCOMPARE(m_form->logText().split(u'\n'),
                 (QStringList{QStringLiteral("Cration table structure for new database: quadrillo_5"), QStringLiteral("Tables to import: "),
                              QStringLiteral("Personale (gestvol), Soci (soci - soci_rinnovi - soci_familiari), Servizi (servizi), "
                                             "Trasportati (trasport), Squadre feriali (sq_fer), Squadre festivi (sq_fes), "
                                             "Autoparco (park), Clienti (clienti), Ospedali (ospedali), Colonnine (colonnine), "
                                             "Modelli (modelli), Ortelio (ortelio), Progressivo missioni (sequence), "),
                              QStringLiteral("============================================"),
                              QStringLiteral("Password delle sezioni: generate a caso, mostrate una sola volta al termine")}));
        QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Wating..."));
        QVERIFY(m_form->button(QWizard::FinishButton)->isVisible());
        QCOMPARE(m_form->button(QWizard::FinishButton)->text(), QStringLiteral("&Import"));
        QVERIFY(!m_form->button(QWizard::NextButton)->isVisible());
        QVERIFY(!m_form->button(QWizard::CustomButton1)->isVisible());
        // "No" keeps the wizard on the same page.
        prompts->clear();
        // The answer is queued before the click, since the question is asked and answered while
        // click() is still running.
        prompts->queue(PromptAnswer::No);
        m_form->button(QWizard::CancelButton)->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Exit from wizard?")});
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->currentId(), 4);
    }

    void importAndSaveLog()
    {
        prompts->clear();
        // Two people in the sample have a grade that makes the import ask, so two dialogs are
        // answered; the log lines checked below name both.
        answerQualifications(2);
        const QString passwordsFile = m_home.path() + QStringLiteral("/password-sezioni.txt");
        // One answer for each message, in the order they appear: the warning, the passwords, the
        // question about saving them, and the confirmation.
        for (PromptAnswer answer : {PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Ok})
            prompts->queue(answer);
        prompts->queueFile(passwordsFile);
        m_form->button(QWizard::FinishButton)->click();
        // Read straight after the click, so the test relies on the import having run to its end
        // inside it.
        const QString log = m_form->logText();
        QVERIFY2(log.contains(QStringLiteral("Creating database catalog and structures quadrillo_5")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Scelta qualifica MEDICO per GIULIA D'ARCO")));
        QVERIFY(log.contains(QStringLiteral("Scelta qualifica MEDICO per FABBRI LUCA")));
        QVERIFY(log.contains(QStringLiteral("Row skipped: table soci, key 9")));
        // One line per converted table.
        QCOMPARE(log.count(QRegularExpression(QStringLiteral("^Table \\w+ imported \\d+ records$"),
                                              QRegularExpression::MultilineOption)),
                 16);
        // Two rows were refused: a warning with the counts, never "done" alone.
        QCOMPARE(prompts->messages.size(), 4);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Warning);
        // Then the generated section passwords, once, and the file offered.
        const QString shown = prompts->messages.at(1).text;
        QVERIFY2(shown.startsWith(QStringLiteral("Password delle sezioni protette di quadrillo_5")), qPrintable(shown));
        m_shown.clear();
        // Takes the section code from the brackets and the password as the run of non-blank
        // characters after the colon.
        static const QRegularExpression line(QStringLiteral("\\((GESTVOL|ELSERV|ADMIN|SOCI)\\): (\\S+)"));
        for (auto match = line.globalMatch(shown); match.hasNext();) {
            const auto m = match.next();
            m_shown.append({m.captured(1), m.captured(2)});
        }
        QCOMPARE(m_shown.size(), 4);
        QCOMPARE(prompts->messages.at(2).text, QStringLiteral("Salvare le password delle sezioni in un file leggibile solo dal proprietario?"));
        QCOMPARE(prompts->messages.at(3).text,
                 QStringLiteral("Password salvate in %1 (leggibile solo dal proprietario).").arg(passwordsFile));
        QFile kept(passwordsFile);
        // Qt may report the rights of the current user beside those of the owner, so the user bits
        // are masked out. What remains must be exactly read and write for the owner, with nothing
        // for group or others.
        QCOMPARE(kept.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QString keptText = QString::fromUtf8(kept.readAll());
        for (const SectionPassword &p : m_shown)
            QVERIFY(keptText.contains(p.code + u'=' + p.password + u'\n'));
        // The log is saved as a plain file on the desktop, so it may tell how the passwords were
        // made but must not show one.
        QVERIFY(!log.contains(m_shown.first().password));
        QVERIFY(log.contains(QStringLiteral("Password delle sezioni impostate: generate a caso")));
        // The count adds up the refused rows of all tables; the member with key 9 is one of the
        // two.
        QVERIFY2(prompts->messages.first().text.contains(QStringLiteral("2 rows skipped")), qPrintable(prompts->messages.first().text));
        QVERIFY(child<QLabel>("lblStatus")->text().startsWith(QStringLiteral("Import finished with errors")));
        // Import stays disabled after a run, so a second click cannot start it again over the
        // filled tables.
        QVERIFY(!m_form->button(QWizard::FinishButton)->isEnabled());

        prompts->clear();
        child<QPushButton>("btnSaveLog")->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("transmira.log salvato sul desktop")});
        QFile saved(m_home.path() + QStringLiteral("/Desktop/transmira.log"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        QVERIFY(text.contains(QStringLiteral("Table personale imported 8 records")));
        QVERIFY(text.contains(QStringLiteral("Table trasport imported 5 records")));
    }

    // The desk starts on the converted register and reads its lists; the
    // passwords the wizard gave open their sections there.
    void deskOpensTheConvertedRegister()
    {
        startDesk(true);
        for (const SectionPassword &p : m_shown)
            QVERIFY2(CheckSectionPassword(mod->connection(), p.password, p.code), qPrintable(p.code));
        // The sections must be really protected: a null password does not open ADMIN.
        QVERIFY(!CheckSectionPassword(mod->connection(), QString(), QStringLiteral("ADMIN")));
        // Both old services with sheet 1005 are in the service list.
        ServiceList list(mod->connection());
        ServiceFilter filter;
        filter.from = QDate(2024, 1, 1);
        filter.to = QDate(2024, 12, 31);
        filter.num = QStringLiteral("1005");
        ServiceResult found(list);
        found.search(filter);
        QStringList numbers;
        for (int row = 0; row < found.count(); ++row)
            numbers << found.value(row, QStringLiteral("num")).toString();
        // Converter::services() gives the two services num_repeat 0 and 1, and the list shows them
        // as "1005" and "1005 bis".
        QCOMPARE(numbers, (QStringList{QStringLiteral("1005"), QStringLiteral("1005 bis")}));
        // Confirms that the grade picked in the dialog reached the stored row, not only the log.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT nominativo FROM personale WHERE id_qualifica = 7 ORDER BY id_volontario LIMIT 1"))
                     .toString(),
                 QStringLiteral("GIULIA D'ARCO"));
        stopDesk();
    }

    void cleanupTestCase()
    {
        // The window goes first, so nothing of it is still alive while the test database is made
        // again.
        m_form.reset();
        test::recreateDatabase();
    }
};

QTEST_MAIN(WizardWindowTest)
#include "test_wizard_window.moc"
