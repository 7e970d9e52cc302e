// The shared routines: the pure ones as tables of cases, the ones that read
// or write the database against the real server, and the ones that work on
// widgets offscreen.
#include "data/Errors.h"
#include "data/Suggestions.h"
#include "data/Utils.h"
#include "data/ui/Utils.h"
#include "messaging/SmsGateway.h"
#include "shell/ui/Application.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace quadrillo;

// QObject has to stay the first base, or moc cannot handle the class. The tests share the desk and
// its data module. fillAutoCompleteList starts the desk again for each of its rows, so the tests
// declared after it run with the options of its last row.
class ShellUtilsTest : public QObject, test::Desk {
    Q_OBJECT

    // A data module over a fresh database, with the given OPTIONS lines.
    void startWith(const QString &options = {})
    {
        // The given lines are appended to the same section, so they have to be plain key=value
        // lines, each closed by a line feed. NUMEROSMS is there in each start because queueSms
        // expects that number in its rows.
        startDesk(false, QStringLiteral("[OPTIONS]\nNUMEROSMS=+390331000111\n") + options);
    }

private slots:
    // The database is rebuilt here and not before each test. Tests that depend on the exact rows
    // of a table, such as queueSms and fillAutoCompleteList, therefore empty it themselves.
    void initTestCase()
    {
        test::recreateDatabase(true);
        startWith();
    }

    // Qt Test calls this before each test and before each data row. Messages left by an earlier
    // test would otherwise upset the count in showNotImplemented.
    void init() { prompts->clear(); }

    // ---------------------------------------------------------------- times

    void elapsedTime_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<int>("minutes");
        // An end earlier than the start counts as the next day: 10 minutes up to midnight and 10
        // after it make 20.
        QTest::newRow("across midnight") << QTime(23, 50) << QTime(0, 10) << 20;
        QTest::newRow("equal") << QTime(8, 0) << QTime(8, 0) << 0;
        QTest::newRow("same day") << QTime(8, 0) << QTime(9, 30) << 90;
        QTest::newRow("almost a day") << QTime(0, 10) << QTime(23, 50) << 1420;
        QTest::newRow("last minute") << QTime(23, 59) << QTime(0, 0) << 1;
        QTest::newRow("seconds dropped") << QTime(8, 0, 0) << QTime(8, 1, 59) << 1;
        // These are 50 seconds, so no full minute. Cutting the seconds off both times before
        // subtracting would give 23:59 to 0:00, which is 1; the seconds may be dropped only from
        // the difference.
        QTest::newRow("seconds across midnight") << QTime(23, 59, 30) << QTime(0, 0, 20) << 0;
        QTest::newRow("invalid") << QTime() << QTime(8, 0) << 0;
    }

    void elapsedTime()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(int, minutes);
        // The two routines are checked together: the difference comes back as a time, and only
        // TimeToMinutes turns it into the number compared.
        QCOMPARE(TimeToMinutes(ElapsedTime(start, end)), minutes);
    }

    // ---------------------------------------------------------------- addresses

    void splitAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("crossing");
        // The street keeps the blank before "N.", while the blanks after the marker are dropped.
        // The comma rows have no blank to keep, so their street ends with the name.
        QTest::newRow("N. and blank") << "VIA ROMA N. 5" << "VIA ROMA " << "5" << "";
        QTest::newRow("N. without blank") << "VIA ROMA N.5" << "VIA ROMA " << "5" << "";
        QTest::newRow("N. and two blanks") << "CORSO ITALIA N.  12" << "CORSO ITALIA " << "12" << "";
        QTest::newRow("comma and blank") << "VIA ROMA, 5" << "VIA ROMA" << "5" << "";
        QTest::newRow("comma without blank") << "VIA ROMA,5" << "VIA ROMA" << "5" << "";
        QTest::newRow("crossing") << "VIA ROMA INCROCIO CON VIA MILANO" << "VIA ROMA " << "" << "VIA MILANO";
        // The crossing is looked for before the number. Otherwise the "N." in the second street
        // would split the text and give "SAURO" as house number.
        QTest::newRow("crossing first") << "VIA ROMA INCROCIO CON VIA N. SAURO" << "VIA ROMA " << "" << "VIA N. SAURO";
        // A street name that itself contains "N." is split there, since the first marker decides;
        // the second one stays in the number.
        QTest::newRow("first N. counts") << "VIA N. SAURO N. 3" << "VIA " << "SAURO N. 3" << "";
        // Once "N." has split the text, the comma is ordinary text and stays in the number.
        QTest::newRow("N. before comma") << "VIA ROMA N. 5, INT. 2" << "VIA ROMA " << "5, INT. 2" << "";
        QTest::newRow("street only") << "PIAZZA GARIBALDI" << "PIAZZA GARIBALDI" << "" << "";
        // The marker is found although nothing follows it. The number box is therefore emptied and
        // does not keep its old text, unlike in the row with only a street.
        QTest::newRow("marker at the end") << "VIA ROMA N." << "VIA ROMA " << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }

    void splitAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, street);
        QFETCH(QString, number);
        QFETCH(QString, crossing);
        const AddressParts parts = SplitAddress(text);
        QCOMPARE(parts.street, street);
        QCOMPARE(parts.number, number);
        QCOMPARE(parts.crossing, crossing);

        // Into boxes: only the boxes of the part found are written; without a
        // crossing box the street is still filled.
        QLineEdit streetBox, numberBox, crossingBox;
        // The old text tells a box that was left alone from one that was written with an empty
        // part.
        numberBox.setText(QStringLiteral("old"));
        crossingBox.setText(QStringLiteral("old"));
        SplitAddress(text, &streetBox, &numberBox, &crossingBox);
        QCOMPARE(streetBox.text(), street);
        // The marker decides, not whether the number is empty: for "VIA ROMA N." the box must be
        // empty, for "PIAZZA GARIBALDI" it must still read "old".
        QCOMPARE(numberBox.text(), parts.marker == AddressParts::Marker::Number ||
                                           parts.marker == AddressParts::Marker::Comma
                                       ? number
                                       : QStringLiteral("old"));
        QCOMPARE(crossingBox.text(),
                 parts.marker == AddressParts::Marker::Crossing ? crossing : QStringLiteral("old"));
        QLineEdit onlyStreet, onlyNumber;
        SplitAddress(text, &onlyStreet, &onlyNumber);
        QCOMPARE(onlyStreet.text(), street);
    }

    void chooseDestinationKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hospital");
        QTest::newRow("hospital") << "H. CIVILE" << true;
        // The "H." may stand anywhere in the text, but it has to be a capital.
        QTest::newRow("hospital inside") << "PRONTO SOCCORSO H. MAGGIORE" << true;
        QTest::newRow("address") << "VIA ROMA N. 5" << false;
        QTest::newRow("lower case is no hospital") << "h. civile" << false;
    }

    void chooseDestinationKind()
    {
        QFETCH(QString, text);
        QFETCH(bool, hospital);
        // Radio buttons with the same parent exclude each other, so checking one clears the other
        // without further code.
        QWidget group;
        auto *address = new QRadioButton(QStringLiteral("Indirizzo"), &group);
        auto *ospedale = new QRadioButton(QStringLiteral("Ospedale"), &group);
        (hospital ? address : ospedale)->setChecked(true);
        // The wrong button is checked beforehand, so the call has to make a real change.
        // setChecked() does not emit clicked, so one signal shows that the button was clicked as
        // by the user and that slots connected to clicked run too.
        QSignalSpy addressClicks(address, &QAbstractButton::clicked);
        QSignalSpy hospitalClicks(ospedale, &QAbstractButton::clicked);
        ChooseDestinationKind(text, address, ospedale);
        QCOMPARE(ospedale->isChecked(), hospital);
        QCOMPARE(address->isChecked(), !hospital);
        QCOMPARE(hospitalClicks.count(), hospital ? 1 : 0);
        QCOMPARE(addressClicks.count(), hospital ? 0 : 1);
    }

    void capitaliseFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capitals") << "PIAZZA MERCATO" << "Piazza mercato";
        // Only the very first character is raised and the rest is lowered, names after a full stop
        // included.
        QTest::newRow("hospital") << "H. SANT'ANNA" << "H. sant'anna";
        QTest::newRow("lower case") << "stazione fs" << "Stazione fs";
        QTest::newRow("accented") << "ÈLITE" << "Èlite";
        QTest::newRow("empty") << "" << "";
    }

    void capitaliseFirst()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CapitaliseFirst(text), expected);
    }

    // ---------------------------------------------------------------- pictures

    void colourCodeIndex_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");
        QTest::newRow("BIANCO") << "BIANCO" << 0;
        QTest::newRow("VERDE") << "VERDE" << 1;
        QTest::newRow("GIALLO") << "GIALLO" << 2;
        QTest::newRow("ROSSO") << "ROSSO" << 3;
        QTest::newRow("NERO") << "NERO" << 4;
        // The five words match in capitals only. Any other text, the empty one included, falls to
        // index 5, just past the last colour.
        QTest::newRow("lower case") << "rosso" << 5;
        QTest::newRow("other word") << "ARANCIO" << 5;
        QTest::newRow("empty") << "" << 5;
    }

    void colourCodeIndex()
    {
        QFETCH(QString, value);
        QFETCH(int, index);
        QCOMPARE(ColourCodeIndex(value), index);
    }

    void flagIconIndex_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");
        // The order of this array is the order of the expected indexes: "msa" gives 1 and "dae"
        // gives 8. Index 0 is left for a flag that is not set, hence i + 1 below.
        const char *flags[] = {"msa", "msaonb", "eli", "vvf", "poliz", "msb", "vnote", "dae"};
        for (int i = 0; i < 8; ++i) {
            QTest::addRow("%s True", flags[i]) << flags[i] << "True" << i + 1;
            QTest::addRow("%s False", flags[i]) << flags[i] << "False" << 0;
        }
        // Only the exact text "True" counts as set.
        QTest::newRow("true in lower case") << "vvf" << "true" << 0;
        QTest::newRow("empty value") << "eli" << "" << 0;
        // A column outside the list gives 0 even when its value is "True".
        QTest::newRow("other column") << "motivo" << "True" << 0;
    }

    void flagIconIndex()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, index);
        QCOMPARE(FlagIconIndex(column, value), index);
    }

    // ---------------------------------------------------------------- feeds

    void feedTextToPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("line break") << "Pronto soccorso<br>chiuso" << "Pronto soccorso\r\nchiuso";
        QTest::newRow("bold") << "<b>ATTENZIONE</b>: coda" << "ATTENZIONE: coda";
        // Line feeds in the source are removed without a blank in their place, so "uno" and "due"
        // join; only markup makes a new line.
        QTest::newRow("line feeds go") << "uno\ndue<br>tre\n" << "unodue\r\ntre";
        QTest::newRow("curly quotes") << QString::fromUtf8("l\u2019ospedale \u201cCivile\u201d")
                                      << "l'ospedale \"Civile\"";
        QTest::newRow("ì and ù") << QString::fromUtf8("più lì") << QString::fromUtf8("più lì");
        QTest::newRow("è é ò à kept") << QString::fromUtf8("è chiuso perché però già")
                                      << QString::fromUtf8("è chiuso perché però già");
        QTest::newRow("degree and blank") << QString::fromUtf8("5\u00b0C\u00a0circa") << QString::fromUtf8("5\u00b0C\u00a0circa");
        QTest::newRow("empty") << "" << "";
        // Covers references by name, by decimal number and by hexadecimal number.
        QTest::newRow("references") << "verdi &amp; bianchi &quot;118&quot; all&#39;ospedale &#x27;x&#x27; &egrave; &euro;"
                                    << QString::fromUtf8("verdi & bianchi \"118\" all'ospedale 'x' è €");
        // One pass turns "&amp;lt;" into "&lt;" and stops there. A second pass would produce
        // "<b>", which the sender wrote as text and not as a tag.
        QTest::newRow("decoded once") << "&amp;lt;b&amp;gt;" << "&lt;b&gt;";
        // The numbers 147 and 148 are the curly double quotes of Windows-1252, which HTML reads
        // that way. After decoding they become straight quotes, like those typed directly.
        QTest::newRow("curly quote by name") << "l&rsquo;ospedale &#147;Civile&#148;" << "l'ospedale \"Civile\"";
        // Unknown names, the null character, half of a surrogate pair and a bare ampersand stay as
        // they were written.
        QTest::newRow("not references") << "&foo; &#0; &#xD800; AT&T" << "&foo; &#0; &#xD800; AT&T";
        // "<A8>" looks like a tag but is none that is known, so it is kept, and so is a lone "<".
        QTest::newRow("tags go, other angle brackets stay") << "<i>Dirottare</i> su <A8> se a < b"
                                                           << "Dirottare su <A8> se a < b";
        // An opening paragraph tag starts a new line, while the closing one adds nothing at the
        // end.
        QTest::newRow("other line breaks") << "uno<BR/>due<br />tre<p>quattro</p>" << "uno\r\ndue\r\ntre\r\nquattro";
        // For a script the content goes together with its tags; for other tags the text between
        // them stays.
        QTest::newRow("script and comment") << "a<script>alert(1)</script><!-- nota -->b" << "ab";
        QTest::newRow("link") << "<a href=\"http://x.invalid/\" onclick=\"y()\">Vedi</a> sito" << "Vedi sito";
    }

    void feedTextToPlain()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(FeedTextToPlain(text), plain);
    }

    // ---------------------------------------------------------------- SMS

    void queueSms_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("pieces");
        // An empty text still queues one row, with an empty piece.
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("159") << 159 << QList<int>{159};
        // A piece holds at most 159 characters, so 160 already needs a second row with the one
        // left over.
        QTest::newRow("160") << 160 << QList<int>{159, 1};
        QTest::newRow("318") << 318 << QList<int>{159, 159};
        QTest::newRow("319") << 319 << QList<int>{159, 159, 1};
    }

    void queueSms()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, pieces);
        test::execOnOtherDesk({QStringLiteral("DELETE FROM outbox")});
        QString text;
        // The letters run from a to z and start again. As 159 is no multiple of 26, the second
        // piece begins with "d" and not with "a", so pieces lost or swapped show up when the text
        // is joined again.
        for (int i = 0; i < length; ++i)
            text += QChar(u'a' + i % 26);
        // Opened while the table is empty, so that the count at the end can only come from a
        // refresh made by QueueSms.
        mod->qrySmsOutboxUnsend->open();
        QueueSms(*mod, QStringLiteral("3331234567"), text);

        QSqlQuery rows = mod->connection().exec(
            QStringLiteral("SELECT `number`, phone, `text`, processed FROM outbox ORDER BY id"));
        QString joined;
        QList<int> lengths;
        while (rows.next()) {
            QCOMPARE(rows.value(0).toString(), QStringLiteral("3331234567"));
            // The sender's number is the NUMEROSMS option given in startWith.
            QCOMPARE(rows.value(1).toString(), QStringLiteral("+390331000111"));
            QCOMPARE(rows.value(3).toInt(), 0);
            lengths << rows.value(2).toString().size();
            joined += rows.value(2).toString();
        }
        QCOMPARE(lengths, pieces);
        // The ids give the order of the pieces, so joining the rows by id must restore the text.
        QCOMPARE(joined, text);
        // The open outbox list shows them at once.
        QCOMPARE(mod->qrySmsOutboxUnsend->count(), pieces.size());
        mod->qrySmsOutboxUnsend->close();
    }

    // The 200 characters would make two pieces, 159 and 41. When the insert fails, the error must
    // reach the caller and no row may stay behind.
    void queueSmsIsAllOrNothing()
    {
        // The last row of queueSms leaves three messages, which would spoil the count of zero.
        test::execOnOtherDesk({QStringLiteral("DELETE FROM outbox")});
        // A recipient longer than the column holds makes the insert fail.
        QVERIFY_THROWS_EXCEPTION(DbError, QueueSms(*mod, QString(30, u'3'), QString(200, u'x')));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    // ---------------------------------------------------------------- suggestions

    void distinctValues()
    {
        // An entry from before the call shows whether the list is replaced or only added to.
        QStringList list{QStringLiteral("stale")};
        DistinctValues(mod->connection(), QStringLiteral("provincia"), QStringLiteral("ortelio"), list);
        // COUNT(DISTINCT) leaves NULL out, so an entry made from a NULL would make the list one
        // too long.
        const QVariant expected = test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(DISTINCT provincia) FROM ortelio"));
        QCOMPARE(list.size(), expected.toInt());
        QVERIFY(!list.contains(QStringLiteral("stale")));
        // removeDuplicates() returns how many entries it took out; zero means that none was
        // repeated.
        QCOMPARE(list.removeDuplicates(), 0);

        // Names come from a fixed list only.
        QStringList refused{QStringLiteral("stale")};
        QVERIFY_THROWS_EXCEPTION(Error, DistinctValues(mod->connection(), QStringLiteral("password"), QStringLiteral("password"), refused));
        // Table and column names cannot be bound as query parameters, so they are checked against
        // the list. Here the table is an accepted one and the column alone causes the refusal.
        QVERIFY_THROWS_EXCEPTION(
            Error, DistinctValues(mod->connection(), QStringLiteral("via FROM ortelio; DROP TABLE servizi; --"), QStringLiteral("ortelio"), refused));
        // The list is emptied even when the names are refused, so a caller does not keep its old
        // entries after the error.
        QVERIFY(refused.isEmpty());
        // A count can be read only while the table exists, even if it holds no rows.
        QVERIFY(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM servizi")).isValid());
    }

    void fillAutoCompleteList_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("fails");
        // With completion off the list is not touched at all, whereas the FALSE of the next row
        // empties it.
        QTest::newRow("autocompletion off") << "AUTOCOMPLETE=False\nMOTIVI=SQL\n" << "motivo" << QStringList{"untouched"} << false;
        QTest::newRow("FALSE") << "AUTOCOMPLETE=True\nMOTIVI=FALSE\n" << "motivo" << QStringList{} << false;
        QTest::newRow("SQL") << "AUTOCOMPLETE=True\nMOTIVI=SQL\n" << "motivo" << QStringList{"CADUTA", "MALORE"} << false;
        // The column decides which option is read: "motivo" uses MOTIVI, "destinaz_citta" uses
        // COMUNI and "destinaz" uses OSPEDALI.
        QTest::newRow("towns from SQL") << "AUTOCOMPLETE=True\nCOMUNI=SQL\n" << "destinaz_citta" << QStringList{"VARESE"} << false;
        QTest::newRow("file beside the program") << "AUTOCOMPLETE=True\nOSPEDALI=ospedali.txt\n" << "destinaz"
                                                 << QStringList{"H. CIVILE", QString::fromUtf8("H. SANT'ANNA ÈST")} << false;
        // Only "SQL" in capitals means the register. Any other word except FALSE is taken as a
        // file name, and as no file "sql" exists the call fails.
        QTest::newRow("sql in lower case is a file") << "AUTOCOMPLETE=True\nMOTIVI=sql\n" << "motivo" << QStringList{} << true;
        // A column without an option of its own gives an empty list and no error.
        QTest::newRow("other column") << "AUTOCOMPLETE=True\nMOTIVI=SQL\n" << "note" << QStringList{} << false;
    }

    void fillAutoCompleteList()
    {
        QFETCH(QString, options);
        QFETCH(QString, column);
        QFETCH(QStringList, expected);
        QFETCH(bool, fails);
        // Three rows with two different reasons and a single town, so repeated values have to be
        // merged: "MALORE" stands twice and is expected once.
        test::execOnOtherDesk({QStringLiteral("DELETE FROM servizi"),
                               QStringLiteral("INSERT INTO servizi (num, tipo, motivo, destinaz_citta) VALUES "
                                              "(1, '118', 'MALORE', 'VARESE'), (2, '118', 'CADUTA', 'VARESE'), "
                                              "(3, '118', 'MALORE', 'VARESE')")});
        // The options are passed when the desk starts, so each row needs a new start. The hospital
        // file is written afterwards, into the folder of the desk now running.
        startWith(options);
        QFile list(QDir(folder->path()).filePath(QStringLiteral("ospedali.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The byte C8 is "È" in Windows-1252, and the "S" after it is no hexadecimal digit, so the
        // escape ends there. Read as UTF-8 the byte would be invalid and the expected name would
        // not come out.
        list.write(QByteArray("H. CIVILE\r\nH. SANT'ANNA \xC8ST\r\n"));   // written by the old program
        list.close();

        QStringList suggestions{QStringLiteral("untouched")};
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(Error, FillAutoCompleteList(*mod, column, suggestions));
            return;
        }
        FillAutoCompleteList(*mod, column, suggestions);
        // The wait stands first, since holds() can only give a settled answer once the background
        // work is over. If the column is not held afterwards, the first call has already given its
        // final result: a file, an empty list or the untouched one.
        if (mod->suggestions().waitUntilIdle() && !mod->suggestions().holds(QStringLiteral("servizi"), column)) {
            suggestions.sort();
            QCOMPARE(suggestions, expected);
            return;
        }
        // A list read from the register comes in the background: empty at
        // the first request, complete once it has arrived.
        QVERIFY(suggestions.isEmpty());
        // The first call only started the reading and does not fill its list later, so the caller
        // has to ask again. The result is sorted because the expected lists are written in sorted
        // order.
        FillAutoCompleteList(*mod, column, suggestions);
        suggestions.sort();
        QCOMPARE(suggestions, expected);
    }

    // ---------------------------------------------------------------- coordinates

    void findCoordinates_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::newRow("standby point") << "colonnine" << "colonnina" << "PIAZZA MERCATO" << "45.7102" << "8.9071";
        // The name is found in either spelling, and the result carries the text as it was asked
        // for.
        QTest::newRow("any letter case") << "colonnine" << "colonnina" << "Piazza mercato" << "45.7102" << "8.9071";
        // The apostrophe belongs to the name and must not end the text inside the query.
        QTest::newRow("hospital with quote") << "ospedali" << "ospedale" << "H. SANT'ANNA" << "45.6612" << "8.7911";
        // The place exists but has no position. The result is the same as for an unknown name, so
        // a caller cannot tell the two apart.
        QTest::newRow("no coordinates") << "colonnine" << "colonnina" << "SENZA COORDINATE" << "" << "";
        QTest::newRow("unknown") << "ospedali" << "ospedale" << "H. INESISTENTE" << "" << "";
        // The whole text is compared as a name, so it finds nothing; taken as part of the query it
        // would match each row.
        QTest::newRow("quoted input") << "colonnine" << "colonnina" << "x' OR '1'='1" << "" << "";
    }

    void findCoordinates()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        // The body runs once for each data row, so the entry is deleted before it is inserted;
        // otherwise six copies would pile up.
        test::execOnOtherDesk({QStringLiteral("DELETE FROM colonnine WHERE colonnina = 'SENZA COORDINATE'"),
                               QStringLiteral("INSERT INTO colonnine (colonnina, comune) VALUES ('SENZA COORDINATE', 'TRADATE')")});
        const Coordinates found = FindCoordinates(mod->connection(), table, column, value);
        QCOMPARE(found.value, value);
        QCOMPARE(found.latitude, latitude);
        QCOMPARE(found.longitude, longitude);
        QCOMPARE(found.valid(), !latitude.isEmpty());
    }

    void findCoordinatesRefusesOtherNames()
    {
        QVERIFY_THROWS_EXCEPTION(Error, FindCoordinates(mod->connection(), QStringLiteral("password"), QStringLiteral("app"), QStringLiteral("ADMIN")));
        // Both names are accepted elsewhere in these tests, but not together: "ospedale" is the
        // column of "ospedali". The pair is checked, not each name alone.
        QVERIFY_THROWS_EXCEPTION(Error, FindCoordinates(mod->connection(), QStringLiteral("colonnine"), QStringLiteral("ospedale"), QStringLiteral("x")));
    }

    // ---------------------------------------------------------------- notices and folders

    void showNotImplemented()
    {
        ShowNotImplemented();
        // The desk's prompter records the message, so no box opens and the call returns at once.
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("Spiacente! Funzionalità ancora non implementata."));
        QCOMPARE(prompts->messages[0].buttons, PromptButtons::Ok);
    }

    void desktopFolderFollowsTheUserFolders()
    {
        QTemporaryDir home;
        // Both variables are kept so that the tests that follow find the environment as it was.
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        // Set as well as HOME, because a value inherited from the user's session would lead to
        // another user-dirs.dirs.
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        QDir(home.path()).mkpath(QStringLiteral(".config"));
        QFile dirs(home.path() + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The file holds the text $HOME itself; whoever reads it has to put in the home folder,
        // here the temporary one.
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n");
        dirs.close();

        QCOMPARE(SpecialFolderPath(SpecialFolder::Desktop), QString());   // not there yet
        QDir(home.path()).mkpath(QStringLiteral("Scrivania"));
        QCOMPARE(SpecialFolderPath(SpecialFolder::Desktop), home.path() + QStringLiteral("/Scrivania"));

        qputenv("HOME", oldHome);
        // qgetenv() gives a null array for a variable that was not set. It has to be removed
        // again, since setting it to an empty text would leave it defined.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // ---------------------------------------------------------------- suggestions on a box

    void attachAutoComplete()
    {
        QLineEdit box;
        box.show();
        // The typed keys and the drop-down need a window that is really on the screen and a box
        // that has the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        AttachAutoComplete(&box, {QStringLiteral("VIA ROMA"), QStringLiteral("VIA ROSSINI"), QStringLiteral("CORSO ITALIA")});

        // Completion in place: the rest of the first match, selected.
        QTest::keyClicks(&box, QStringLiteral("VIA RO"));
        // The completion may arrive only through the event loop, so the check is repeated for a
        // while. Both streets match "VIA RO", and the first in the list gives the "MA".
        QTRY_COMPARE(box.text(), QStringLiteral("VIA ROMA"));
        QCOMPARE(box.selectedText(), QStringLiteral("MA"));
        // The drop-down lists the entries that begin with the typed text.
        QCompleter *completer = box.completer();
        QVERIFY(completer);
        QTRY_VERIFY(completer->popup()->isVisible());
        // "VIA ROMA" and "VIA ROSSINI" count; "CORSO ITALIA" begins differently.
        QCOMPARE(completer->completionCount(), 2);

        // Typing goes on over the completed part; any letter case matches.
        QTest::keyClicks(&box, QStringLiteral("s"));
        // The "s" replaces the selected "MA", which leaves "VIA ROs". The typed letter keeps its
        // case and only the missing "SINI" comes from the entry.
        QTRY_COMPARE(box.text(), QStringLiteral("VIA ROsSINI"));
        QCOMPARE(box.selectedText(), QStringLiteral("SINI"));

        // A deletion is not completed again.
        QTest::keyClick(&box, Qt::Key_Backspace);
        // The first Backspace removes the selected "SINI", the second the typed "s".
        QTest::keyClick(&box, Qt::Key_Backspace);
        // Lets a completion still waiting in the event queue run, so that the comparison would
        // notice it.
        QCoreApplication::processEvents();
        QCOMPARE(box.text(), QStringLiteral("VIA RO"));

        // Down opens the drop-down while it is closed.
        completer->popup()->hide();
        // With an empty box nothing narrows the list, so all three entries are expected below.
        box.clear();
        QTest::keyClick(&box, Qt::Key_Down);
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(completer->completionCount(), 3);
        completer->popup()->hide();

        // Attaching again replaces the suggestions on the same completer.
        AttachAutoComplete(&box, {QStringLiteral("PIAZZA MERCATO")});
        // The pointer is compared because code that already holds the completer has to go on
        // working with it.
        QCOMPARE(box.completer(), completer);
        QCOMPARE(attachedSuggestions(&box), QStringList{QStringLiteral("PIAZZA MERCATO")});
        QTest::keyClicks(&box, QStringLiteral("pi"));
        // The box keeps the small "pi" and takes the rest from the entry.
        QTRY_COMPARE(box.text(), QStringLiteral("piAZZA MERCATO"));
    }

    // An Alt+letter moves on while the drop-down is open: the drop-down
    // closes and the next letters go to the box now in focus, not back to
    // the one left.
    void suggestionsCloseWhenTheFocusMoves()
    {
        QWidget window;
        auto *layout = new QFormLayout(&window);
        auto *town = new QLineEdit;
        auto *event = new QLineEdit;
        auto *eventLabel = new QLabel(QStringLiteral("Tipo di &evento"));
        // The ampersand in the label makes Alt+E a shortcut, and the buddy is the box that
        // receives the focus from it.
        eventLabel->setBuddy(event);
        layout->addRow(QStringLiteral("Comune"), town);
        layout->addRow(eventLabel, event);
        AttachAutoComplete(town, {QStringLiteral("TRADATE (VA)"), QStringLiteral("TRADATE NORD")});
        window.show();
        window.activateWindow();
        // Shortcuts and focusWidget() work only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        town->setFocus();
        // The bracket leaves only "TRADATE (VA)" as a match, which completes the box while the
        // drop-down stays open.
        QTest::keyClicks(town, QStringLiteral("TRADATE ("));
        QTRY_VERIFY(town->completer()->popup()->isVisible());

        // An open popup receives the keyboard first, so the key is sent to its window and not
        // straight to the box, as would happen on a desktop.
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), event);
        QVERIFY(!town->completer()->popup()->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        // The letters go to the window and not to a named box. Qt passes them to the widget in
        // focus, which shows where the typing really ends up.
        for (const char letter : {'M', 'A', 'L', 'O', 'R', 'E'})
            QTest::keyClick(window.windowHandle(), letter);
        QCOMPARE(event->text(), QStringLiteral("MALORE"));
        // The box that was left keeps its completed text and receives none of the letters.
        QCOMPARE(town->text(), QStringLiteral("TRADATE (VA)"));
    }
};

// QTEST_MAIN would create a plain QApplication, while these tests run under the program's own
// Application. It is built before the test object and outlives it, as widgets need an application;
// the result of qExec becomes the exit code, zero when nothing failed.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    ShellUtilsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_utils.moc"
