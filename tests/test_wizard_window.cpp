// Transmira's window driven through its pages offscreen: connections tested,
// the check-box rules, the summary, Import with the "Seleziona qualifica"
// questions, the log saved on the desktop, and the desk opening the result.
#include "data/ScriptRunner.h"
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
#include <QSqlQuery>
#include <QtTest>

using namespace quadrillo;
using namespace quadrillo::wizard;

class WizardWindowTest : public QObject, public test::Desk {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<mainForm> m_form;

    template <typename T>
    T *child(const char *name) const
    {
        T *widget = m_form->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QCheckBox *box(const char *name) const { return child<QCheckBox>(name); }

    // Answers every "Seleziona qualifica" with the last grade offered.
    void answerQualifications(int left)
    {
        if (left == 0)
            return;
        test::whenModal<SelectQual>([this, left](SelectQual &dialog) {
            auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cmbQualifica"));
            combo->setCurrentIndex(combo->count() - 1);
            dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            answerQualifications(left - 1);
        });
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        prompts = test::installScriptedPrompter();
        CatalogConnection server(QStringLiteral("setup"));
        ConnectionSettings s = test::serverSettings();
        s.catalog.clear();
        server.open(s);
        QSqlQuery(server.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS db_qmt_4"));
        QSqlQuery(server.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS quadrillo_5"));
        const QString sample = QStringLiteral(QUADRILLO_SOURCE_DIR "/wizard/sample/");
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
        child<QLineEdit>("edOldHost")->setText(QStringLiteral("%1:%2").arg(s.host).arg(s.port));
        child<QLineEdit>("edOldUser")->setText(s.user);
        child<QLineEdit>("edOldPassword")->setText(QStringLiteral("wrong"));
        child<QPushButton>("btnTestOld")->click();
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        QVERIFY2(prompts->messages.first().text.contains(QStringLiteral("Access denied")), qPrintable(prompts->messages.first().text));
        QCOMPARE(m_form->currentId(), 1);
        prompts->clear();
        child<QLineEdit>("edOldPassword")->setText(s.password);
        child<QPushButton>("btnTestOld")->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Connection succefuly")});

        m_form->next();
        box("chkSameCredentials")->setChecked(true);
        QCOMPARE(child<QLineEdit>("edNewUser")->text(), s.user);
        QCOMPARE(child<QLineEdit>("edNewPassword")->text(), s.password);
        child<QLineEdit>("edNewDatabase")->setText(QStringLiteral("altro"));
        box("chkCreateDatabase")->setChecked(true);
        QCOMPARE(child<QLineEdit>("edNewDatabase")->text(), QStringLiteral("quadrillo_5"));
        QVERIFY(!child<QLineEdit>("edNewDatabase")->isEnabled());
        prompts->clear();
        child<QPushButton>("btnTestNew")->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Connection succefuly")});
    }

    void tableBoxes()
    {
        m_form->next();
        QCOMPARE(m_form->currentId(), 3);
        QVERIFY(box("chkPersonale")->isChecked() && !box("chkServizi")->isChecked() && box("chkOrtelio")->isChecked());
        box("chkPersonale")->setChecked(false);
        box("chkTurniFestivi")->setChecked(true);
        QVERIFY(box("chkPersonale")->isChecked() && !box("chkPersonale")->isEnabled());
        box("chkTurniFestivi")->setChecked(false);
        QVERIFY(box("chkPersonale")->isChecked() && box("chkPersonale")->isEnabled());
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
        QCOMPARE(m_form->logText().split(u'\n'),
                 (QStringList{QStringLiteral("Cration table structure for new database: quadrillo_5"), QStringLiteral("Tables to import: "),
                              QStringLiteral("Personale (gestvol), Soci (soci - soci_rinnovi - soci_familiari), Servizi (servizi), "
                                             "Trasportati (trasport), Squadre feriali (sq_fer), Squadre festivi (sq_fes), "
                                             "Autoparco (park), Clienti (clienti), Ospedali (ospedali), Colonnine (colonnine), "
                                             "Modelli (modelli), Ortelio (ortelio), Progressivo missioni (sequence), "),
                              QStringLiteral("============================================")}));
        QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Wating..."));
        QVERIFY(m_form->button(QWizard::FinishButton)->isVisible());
        QCOMPARE(m_form->button(QWizard::FinishButton)->text(), QStringLiteral("&Import"));
        QVERIFY(!m_form->button(QWizard::NextButton)->isVisible());
        QVERIFY(!m_form->button(QWizard::CustomButton1)->isVisible());
        // "No" keeps the wizard on the same page.
        prompts->clear();
        prompts->queue(PromptAnswer::No);
        m_form->button(QWizard::CancelButton)->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Exit from wizard?")});
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->currentId(), 4);
    }

    void importAndSaveLog()
    {
        prompts->clear();
        answerQualifications(2);
        m_form->button(QWizard::FinishButton)->click();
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
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Warning);
        QVERIFY2(prompts->messages.first().text.contains(QStringLiteral("2 rows skipped")), qPrintable(prompts->messages.first().text));
        QVERIFY(child<QLabel>("lblStatus")->text().startsWith(QStringLiteral("Import finished with errors")));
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

    // The desk starts on the converted register and reads its lists.
    void deskOpensTheConvertedRegister()
    {
        startDesk(true);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT nominativo FROM personale WHERE id_qualifica = 7 ORDER BY id_volontario LIMIT 1"))
                     .toString(),
                 QStringLiteral("GIULIA D'ARCO"));
        stopDesk();
    }

    void cleanupTestCase()
    {
        m_form.reset();
        test::recreateDatabase();
    }
};

QTEST_MAIN(WizardWindowTest)
#include "test_wizard_window.moc"
