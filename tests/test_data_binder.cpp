// The field binder: what typed text becomes in the row, when it is written
// (on leaving or as typed), the edit-state guard, Backspace clearing, and the
// drop-downs over word and key lists.
#include "data/ui/FieldBinder.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace quadrillo;

// Drives real Qt widgets bound to a one-row query and checks, after each gesture, the row's value
// and what the widget shows. The desk started in initTestCase supplies the prompts and the
// connection that init uses, so it has to come first. Before a test function runs, and again
// before each data row of timeEntry, init opens fresh sets: the row being edited and the two lists
// behind the drop-downs. A test binds its widgets through a local FieldBinder, sends keys or emits
// the widget's signals, then reads m_row directly.
class DataBinderTest : public QObject, test::Desk {
    Q_OBJECT

    std::unique_ptr<DataSet> m_row, m_words, m_keys;

    static std::unique_ptr<DataSet> open(Connection &c, const QString &sql)
    {
        auto ds = std::make_unique<DataSet>(c, QStringLiteral("probe"));
        ds->setSql(sql);
        ds->open();
        return ds;
    }

    // Focus in, replace the text by typing, and leave.
    static void type(QLineEdit *edit, const QString &text, bool leave = true)
    {
        edit->setFocus();
        // With everything selected, the first key typed replaces the old text instead of adding to
        // it.
        edit->selectAll();
        // keyClicks with an empty string sends no key at all, so emptying the edit needs a real
        // Delete on the selection.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // Emitted by hand, so leaving needs no second widget to take the focus, and Qt's habit of
        // holding this signal back while a mask is not satisfied does not come into play.
        if (leave)
            emit edit->editingFinished();
    }

private slots:
    void initTestCase()
    {
        test::recreateDatabase();
        startDesk(false);
    }
    void cleanupTestCase() { stopDesk(); }

    void init()
    {
        prompts->clear();
        // The query reads no table, so the starting values do not depend on stored records. The
        // CASTs give the columns definite types, including the two that start as NULL.
        m_row = open(mod->connection(),
                     QStringLiteral("SELECT CAST('08.00' AS CHAR(5)) AS ora, CAST(NULL AS CHAR(20)) AS nome, "
                                    "CAST(NULL AS SIGNED) AS km, CAST('2020-02-29' AS DATE) AS nato, "
                                    "CAST('ROSSO' AS CHAR(10)) AS modo, CAST(2 AS SIGNED) AS id_studio, "
                                    "CAST('SATELLITARE' AS CHAR(20)) AS tipo"));
        m_words = open(mod->connection(), QStringLiteral("SELECT 'BIANCO' AS modo UNION ALL SELECT 'ROSSO'"));
        // The row starts with id_studio 2, so a key list bound to it opens on LAUREA.
        m_keys = open(mod->connection(), QStringLiteral("SELECT 1 AS id, 'MEDIE' AS nome UNION ALL SELECT 2, 'LAUREA'"));
    }
    // The widgets and binders are locals of the test functions and are already destroyed here, so
    // the sets outlive the binders that point to them.
    void cleanup()
    {
        m_row.reset();
        m_words.reset();
        m_keys.reset();
    }

    void timeEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("h.mm") << "9.30" << QVariant("09.30") << "09.30";
        QTest::newRow("colon") << "14:05" << QVariant("14.05") << "14.05";
        QTest::newRow("digits only") << "930" << QVariant("09.30") << "09.30";
        QTest::newRow("no digit is no time") << "." << QVariant() << "";
        // As "930" shows, the last two digits are the minutes: "2561" would be hour 25, minute 61,
        // so the entry is dropped and the edit goes back to the row's 08.00.
        QTest::newRow("not a time keeps the field") << "2561" << QVariant("08.00") << "08.00";
    }
    void timeEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QLineEdit edit;
        FieldBinder binder(m_row.get());
        binder.time(&edit, QStringLiteral("ora"));
        QCOMPARE(edit.text(), QStringLiteral("08.00"));
        type(&edit, typed);
        QCOMPARE(m_row->value(QStringLiteral("ora")).toString(), stored.toString());
        // NULL and an empty string both give "" from toString, so the comparison above cannot tell
        // them apart; the "." row depends on this one.
        QCOMPARE(m_row->value(QStringLiteral("ora")).isNull(), stored.isNull());
        QCOMPARE(edit.text(), shown);
    }

    // On leaving (the default) nothing reaches the row before the operator
    // leaves or the window commits; as typed every keystroke does, and the
    // edit keeps what is being typed. Either way the stored text is trimmed
    // and in upper case, and an empty edit is NULL.
    void whenTextIsWritten()
    {
        const QString nome = QStringLiteral("nome");
        {
            // The block ends the first edit and binder before the second pair binds the same
            // field, and it leaves the field NULL for them.
            QLineEdit edit;
            FieldBinder binder(m_row.get());
            QSignalSpy edited(&binder, &FieldBinder::edited);
            binder.text(&edit, nome, true);
            type(&edit, QStringLiteral("rossi "), false);
            QVERIFY(m_row->value(nome).isNull());
            binder.commit();
            QCOMPARE(m_row->value(nome).toString(), QStringLiteral("ROSSI"));
            // Six keys were typed, yet the signal came once, with the commit.
            QCOMPARE(edited.size(), 1);
            type(&edit, QString());
            QVERIFY(m_row->value(nome).isNull());
        }
        {
            QLineEdit edit;
            FieldBinder binder(m_row.get(), nullptr, FieldBinder::Writes::AsTyped);
            binder.text(&edit, nome, true);
            type(&edit, QStringLiteral("verdi "), false);
            // The trailing blank stays in the row and the edit while typing goes on. If it were
            // cut at each key, the "a" typed next would give "VERDIA" instead of "VERDI A".
            QCOMPARE(m_row->value(nome).toString(), QStringLiteral("VERDI "));
            QCOMPARE(edit.text(), QStringLiteral("VERDI "));
            QTest::keyClicks(&edit, QStringLiteral("a"));
            QCOMPARE(m_row->value(nome).toString(), QStringLiteral("VERDI A"));
            emit edit.editingFinished();
            QCOMPARE(m_row->value(nome).toString(), QStringLiteral("VERDI A"));
        }
    }

    // Outside the window's edit state nothing is written and the controls
    // show the row again.
    void notWritableShowsTheRowAgain()
    {
        // The guard captures this flag by reference, so setting it to true further down opens the
        // same binder for writing without binding again.
        bool editing = false;
        QLineEdit name, km;
        QCheckBox box;
        FieldBinder binder(m_row.get(), nullptr, FieldBinder::Writes::AsTyped);
        binder.setWritable([&editing] { return editing; });
        binder.text(&name, QStringLiteral("nome"));
        binder.integer(&km, QStringLiteral("km"));
        // Checked stores 1 and unchecked stores 2. The row holds 2, so the box starts unchecked
        // and the first click tries to write 1.
        binder.check(&box, QStringLiteral("id_studio"), 1, 2);
        type(&name, QStringLiteral("X"));
        type(&km, QStringLiteral("12"));
        box.click();
        QVERIFY(m_row->value(QStringLiteral("nome")).isNull());
        QVERIFY(m_row->value(QStringLiteral("km")).isNull());
        QCOMPARE(m_row->value(QStringLiteral("id_studio")).toInt(), 2);
        QCOMPARE(name.text(), QString());
        QCOMPARE(km.text(), QString());
        // The click has already toggled the box by itself, so finding it unchecked proves that the
        // binder set it back. The second click below relies on this to check it and store 1.
        QVERIFY(!box.isChecked());

        editing = true;
        type(&km, QStringLiteral("12"));
        box.click();
        QCOMPARE(m_row->value(QStringLiteral("km")).toInt(), 12);
        QCOMPARE(m_row->value(QStringLiteral("id_studio")).toInt(), 1);
    }

    void dateTypedInAMaskedEdit()
    {
        QLineEdit edit;
        FieldBinder binder(m_row.get());
        binder.date(&edit, QStringLiteral("nato"));
        QCOMPARE(edit.text(), QStringLiteral("29/02/2020"));
        // The eight digits are typed without slashes; the mask supplies them, which is why the
        // message quotes "31/02/2021".
        type(&edit, QStringLiteral("31022021"));
        QCOMPARE(prompts->texts(), QStringList{"\"31/02/2021\" non è una data valida (gg/mm/aaaa)."});
        QCOMPARE(m_row->value(QStringLiteral("nato")).toDate(), QDate(2020, 2, 29));
        QCOMPARE(edit.text(), QStringLiteral("29/02/2020"));
        type(&edit, QStringLiteral("01032021"));
        QCOMPARE(m_row->value(QStringLiteral("nato")).toDate(), QDate(2021, 3, 1));
        type(&edit, QString());
        QVERIFY(m_row->value(QStringLiteral("nato")).isNull());
        // Still the one message about 31/02: neither the good date nor the emptied edit, which is
        // stored as NULL, raised another.
        QCOMPARE(prompts->messages.size(), 1);
    }

    // A word list stores the word; a key list stores the key of the name
    // chosen, and its empty first entry is NULL; Backspace clears either.
    void dropDowns()
    {
        QComboBox words, keys, kinds;
        FieldBinder binder(m_row.get());
        binder.lookup(&words, QStringLiteral("modo"), m_words.get(), QStringLiteral("modo"));
        binder.keyLookup(&keys, QStringLiteral("id_studio"), m_keys.get(), QStringLiteral("id"), QStringLiteral("nome"));
        binder.choice(&kinds, QStringLiteral("tipo"), {QStringLiteral("FISSO"), QStringLiteral("CELLULARE")});
        QCOMPARE(words.currentText(), QStringLiteral("ROSSO"));
        QCOMPARE(keys.currentText(), QStringLiteral("LAUREA"));
        QCOMPARE(kinds.currentText(), QStringLiteral("SATELLITARE"));   // a stored word outside the items
        QCOMPARE(kinds.count(), 3);

        // Emitting activated passes the index to the binder as a user's choice would, but does not
        // itself move the combo box's current entry.
        emit words.activated(0);
        QCOMPARE(m_row->value(QStringLiteral("modo")).toString(), QStringLiteral("BIANCO"));
        // Entry 0 is the empty one, so the names start at 1: entry 1 is MEDIE with key 1, entry 2
        // is LAUREA with key 2.
        emit keys.activated(1);
        QCOMPARE(m_row->value(QStringLiteral("id_studio")).toInt(), 1);
        emit keys.activated(0);
        QVERIFY(m_row->value(QStringLiteral("id_studio")).isNull());
        emit kinds.activated(1);
        QCOMPARE(m_row->value(QStringLiteral("tipo")).toString(), QStringLiteral("CELLULARE"));
        // SATELLITARE was there as a third entry just because the row held it; once CELLULARE is
        // stored, the list is back to its two items.
        QCOMPARE(kinds.count(), 2);

        // The field was left NULL by the empty entry above, so it needs a key again for Backspace
        // to have something to clear.
        emit keys.activated(2);
        QTest::keyClick(&words, Qt::Key_Backspace);
        QTest::keyClick(&keys, Qt::Key_Backspace);
        QVERIFY(m_row->value(QStringLiteral("modo")).isNull());
        QVERIFY(m_row->value(QStringLiteral("id_studio")).isNull());
        // The word list has no empty entry, so a cleared field shows no selection at all, while
        // the key list falls back to its empty entry 0.
        QCOMPARE(words.currentIndex(), -1);
        QCOMPARE(keys.currentIndex(), 0);

        // A key list read again keeps showing the row's key.
        emit keys.activated(2);
        m_keys->setSql(QStringLiteral("SELECT 2 AS id, 'LAUREA' AS nome"));
        m_keys->open();
        // Reopening the set refilled the combo box without a call to the binder: the empty entry
        // plus LAUREA. LAUREA moved from index 2 to 1, so the selection has to be found by key,
        // not by position.
        QCOMPARE(keys.count(), 2);
        QCOMPARE(keys.currentText(), QStringLiteral("LAUREA"));
    }
};

// Widgets need a QApplication, which this macro creates when Qt Widgets is part of the build.
QTEST_MAIN(DataBinderTest)
#include "test_data_binder.moc"
