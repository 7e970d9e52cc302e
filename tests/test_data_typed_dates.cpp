// Dates and times typed by keys, as an operator types them: into a date box
// (QDateEdit), a time box (QTimeEdit), a masked date edit and a phase time, arriving by Tab
// or by a click and leaving by Tab. Each takes exactly what was typed, or
// refuses it with a message; never a different date.
#include "data/Formats.h"
#include "data/ui/Accessibility.h"
#include "data/ui/FieldBinder.h"
#include "tests/support/TestSupport.h"

#include <QDateEdit>
#include <QTimeEdit>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace quadrillo;

namespace {

enum class Arrival { Tab, Click };

// A row of three controls: a line edit before, the box under test, one after.
struct Form {
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    QWidget *box;
    QLineEdit *after = new QLineEdit(&window);

    explicit Form(QWidget *tested) : box(tested)
    {
        auto *layout = new QVBoxLayout(&window);
        box->setParent(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        QWidget::setTabOrder(before, box);
        QWidget::setTabOrder(box, after);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
    }

    // Into the box (by Tab from the edit before, or by a click on the day),
    // the keys, and Tab to leave. `selecting`: after a click, Shift+End
    // selects the old text first (a text edit keeps what a click lands in).
    void type(Arrival arrival, const QString &keys, bool selecting = false)
    {
        before->setFocus();
        QCoreApplication::processEvents();
        if (arrival == Arrival::Tab)
            QTest::keyClick(before, Qt::Key_Tab);
        else
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCOMPARE(QApplication::focusWidget() == box || box->isAncestorOf(QApplication::focusWidget()), true);
        if (selecting && arrival == Arrival::Click) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ShiftModifier);
        }
        QTest::keyClicks(QApplication::focusWidget(), keys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    bool focusInBox() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus == box || box->isAncestorOf(focus);
    }
};

const QDate Old(2027, 1, 3);

} // namespace

Q_DECLARE_METATYPE(quadrillo::TwoDigitYear)

class TypedDatesTest : public QObject, test::Desk {
    Q_OBJECT

    std::unique_ptr<DataSet> m_row;

    static void addArrivals(const char *name, const QString &keys, const QDate &expected)
    {
        QTest::newRow((QByteArray(name) + " by Tab").constData()) << Arrival::Tab << keys << expected;
        QTest::newRow((QByteArray(name) + " by click").constData()) << Arrival::Click << keys << expected;
    }

private slots:
    void initTestCase()
    {
        installAccessibilityConventions();
        test::recreateDatabase();
        startDesk(false);
    }
    void cleanupTestCase() { stopDesk(); }

    void init()
    {
        prompts->clear();
        m_row = std::make_unique<DataSet>(mod->connection(), QStringLiteral("probe"));
        m_row->setSql(QStringLiteral("SELECT CAST('1961-06-15' AS DATE) AS nato, CAST('08.00' AS CHAR(5)) AS ora, "
                                     "CAST('2027-01-03' AS DATE) AS data_serv"));
        m_row->open();
    }
    void cleanup() { m_row.reset(); }

    void readsTypedForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<TwoDigitYear>("years");
        auto row = [](const char *name, const char *typed, const QDate &date, TwoDigitYear years = TwoDigitYear::Near) {
            QTest::newRow(name) << QString::fromLatin1(typed) << date << years;
        };
        row("slashes", "15/06/2026", QDate(2026, 6, 15));
        row("run together", "15062026", QDate(2026, 6, 15));
        row("single digits", "5/6/2026", QDate(2026, 6, 5));
        row("two-digit year", "15/06/26", QDate(2026, 6, 15));
        row("two-digit year, last century", "15/06/50", QDate(1950, 6, 15));
        row("two-digit year 41 ahead", "17/02/41", QDate(2041, 2, 17));
        row("six digits", "150626", QDate(2026, 6, 15));
        row("points and dashes", "15.6-2026", QDate(2026, 6, 15));
        row("masked blanks stripped", " 5/6/2026 ", QDate(2026, 6, 5));
        row("no such day", "31/02/2026", QDate());
        row("three-digit year", "15/06/202", QDate());
        row("day and month only", "15/06", QDate());
        row("seven digits", "1506202", QDate());
        row("letters", "ieri", QDate());
        // Dates of the past (birth dates), read on 3 January 2027: the latest
        // such year that is not after today.
        const auto past = TwoDigitYear::NotAfterToday;
        row("past: 41 is 1941", "17/02/41", QDate(1941, 2, 17), past);
        row("past: run together", "170241", QDate(1941, 2, 17), past);
        row("past: 05 is 2005", "17/02/05", QDate(2005, 2, 17), past);
        row("past: today itself", "03/01/27", QDate(2027, 1, 3), past);
        row("past: tomorrow is last century", "04/01/27", QDate(1927, 1, 4), past);
        row("past: 29 February of a leap year ahead", "29/02/28", QDate(1928, 2, 29), past);
        row("past: no such day", "29/02/27", QDate(), past);
        row("past: four digits as typed", "17/02/2041", QDate(2041, 2, 17), past);
    }
    void readsTypedForms()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(TwoDigitYear, years);
        QCOMPARE(parseTypedDate(typed, years, QDate(2027, 1, 3)), date);
    }

    // A date box, bound to a field or not: the date typed, arriving by Tab or
    // by a click; refused (the box keeps its date and the focus) otherwise.
    void dateBox_data()
    {
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");   // null: refused
        addArrivals("slashes", QStringLiteral("15/06/2026"), QDate(2026, 6, 15));
        addArrivals("run together", QStringLiteral("15062026"), QDate(2026, 6, 15));
        addArrivals("single digits", QStringLiteral("5/6/2026"), QDate(2026, 6, 5));
        addArrivals("two-digit year", QStringLiteral("15/06/26"), QDate(2026, 6, 15));
        addArrivals("no such day", QStringLiteral("31/02/2026"), QDate());
        addArrivals("outside the range", QStringLiteral("15/06/1850"), QDate());
        addArrivals("nothing typed", QString(), Old);
    }
    void dateBox()
    {
        QFETCH(Arrival, arrival);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        for (const bool bound : {false, true}) {
            prompts->clear();
            auto *edit = new QDateEdit;
            edit->setDisplayFormat(QLatin1String(DateFormat));
            edit->setMinimumDate(QDate(1900, 1, 1));
            edit->setDate(Old);
            FieldBinder binder(m_row.get());
            if (bound)
                binder.date(edit, QStringLiteral("data_serv"));
            Form form(edit);
            form.type(arrival, keys);
            const bool refused = !expected.isValid();
            QCOMPARE(edit->date(), refused ? Old : expected);
            QCOMPARE(edit->text(), formatDate(refused ? Old : expected));
            if (bound)
                QCOMPARE(m_row->value(QStringLiteral("data_serv")).toDate(), refused ? Old : expected);
            QCOMPARE(prompts->messages.size(), refused ? 1 : 0);
            if (refused)
                QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
            QCOMPARE(form.focusInBox(), refused);   // Tab went on only with a date taken
        }
    }

    // Shift+Tab leaves a date box backwards; Escape drops what was typed.
    void dateBoxBackwardsAndEscape()
    {
        auto *edit = new QDateEdit(Old);
        Form form(edit);
        form.after->setFocus();
        QTest::keyClick(form.after, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(form.focusInBox());
        QTest::keyClicks(edit, QStringLiteral("150626"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.before);
        QCOMPARE(edit->date(), Old);
        QVERIFY(prompts->messages.isEmpty());
    }

    // A time box takes a typed time whole, or refuses it.
    void timeBox_data()
    {
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QTime>("expected");   // null: refused
        QTest::newRow("9.05 by Tab") << Arrival::Tab << "9.05" << QTime(9, 5);
        QTest::newRow("09:05 by click") << Arrival::Click << "09:05" << QTime(9, 5);
        QTest::newRow("0905 by Tab") << Arrival::Tab << "0905" << QTime(9, 5);
        QTest::newRow("1730 by click") << Arrival::Click << "1730" << QTime(17, 30);
        QTest::newRow("25.00 by Tab") << Arrival::Tab << "25.00" << QTime();
        QTest::newRow("9.5 by click") << Arrival::Click << "9.5" << QTime();
    }
    void timeBox()
    {
        QFETCH(Arrival, arrival);
        QFETCH(QString, keys);
        QFETCH(QTime, expected);
        const QTime old(8, 0);
        auto *edit = new QTimeEdit(old);
        edit->setDisplayFormat(QStringLiteral("HH.mm"));
        Form form(edit);
        form.type(arrival, keys);
        const bool refused = !expected.isValid();
        QCOMPARE(edit->time(), refused ? old : expected);
        QCOMPARE(edit->text(), (refused ? old : expected).toString(QStringLiteral("HH.mm")));
        QCOMPARE(prompts->messages.size(), refused ? 1 : 0);
        QCOMPARE(form.focusInBox(), refused);
    }

    // A masked date over an old one: the first digit starts a new date, so a
    // two-digit year never mixes with the old year's digits.
    void maskedDate_data()
    {
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");   // null: refused
        addArrivals("slashes", QStringLiteral("15/06/2026"), QDate(2026, 6, 15));
        addArrivals("run together", QStringLiteral("15062026"), QDate(2026, 6, 15));
        addArrivals("single digits", QStringLiteral("5/6/2026"), QDate(2026, 6, 5));
        addArrivals("two-digit year", QStringLiteral("15/06/50"), QDate(1950, 6, 15));
        addArrivals("no such day", QStringLiteral("31/02/2026"), QDate());
    }
    void maskedDate()
    {
        QFETCH(Arrival, arrival);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        auto *edit = new QLineEdit;
        FieldBinder binder(m_row.get());
        binder.date(edit, QStringLiteral("nato"));
        Form form(edit);
        QCOMPARE(edit->text(), QStringLiteral("15/06/1961"));
        form.type(arrival, keys);
        const QDate stored = expected.isValid() ? expected : QDate(1961, 6, 15);
        QCOMPARE(m_row->value(QStringLiteral("nato")).toDate(), stored);
        QCOMPARE(edit->text(), formatDate(stored));
        QCOMPARE(prompts->messages.size(), expected.isValid() ? 0 : 1);
    }

    // A birth date's box reads a two-digit year that would lie ahead in the
    // last century; another date box keeps 00-49 as 20xx.
    void maskedBirthDate()
    {
        const int ahead = (QDate::currentDate().year() + 1) % 100;
        const QString keys = QStringLiteral("17/02/%1").arg(ahead, 2, 10, QLatin1Char('0'));
        const int century = QDate::currentDate().year() / 100 * 100;
        for (const auto &[years, year] : {std::pair{TwoDigitYear::NotAfterToday, century - 100 + ahead},
                                          std::pair{TwoDigitYear::Near, ahead < 50 ? 2000 + ahead : 1900 + ahead}}) {
            auto *edit = new QLineEdit;
            FieldBinder binder(m_row.get());
            binder.date(edit, QStringLiteral("nato"), years);
            Form form(edit);
            form.type(Arrival::Tab, keys);
            QCOMPARE(m_row->value(QStringLiteral("nato")).toDate(), QDate(year, 2, 17));
            QVERIFY(prompts->messages.isEmpty());
        }
    }

    // A masked date mended in place: a cursor key first keeps the other digits.
    void maskedDateMendedInPlace()
    {
        auto *edit = new QLineEdit;
        FieldBinder binder(m_row.get());
        binder.date(edit, QStringLiteral("nato"));
        Form form(edit);
        form.type(Arrival::Tab, QString());
        form.before->setFocus();
        QTest::keyClick(form.before, Qt::Key_Tab);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QStringLiteral("16"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(m_row->value(QStringLiteral("nato")).toDate(), QDate(1961, 6, 16));
    }

    // A phase time that cannot be a time is refused with a message and the
    // edit keeps the focus; a time is taken.
    void phaseTime_data()
    {
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");   // empty: refused
        QTest::newRow("25.00 by Tab") << Arrival::Tab << "25.00" << QString();
        QTest::newRow("25.00 by click") << Arrival::Click << "25.00" << QString();
        QTest::newRow("9.65 by Tab") << Arrival::Tab << "9.65" << QString();
        QTest::newRow("0905 by Tab") << Arrival::Tab << "0905" << "09.05";
        QTest::newRow("9:05 by click") << Arrival::Click << "9:05" << "09.05";
    }
    void phaseTime()
    {
        QFETCH(Arrival, arrival);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        auto *edit = new QLineEdit;
        FieldBinder binder(m_row.get());
        binder.time(edit, QStringLiteral("ora"));
        Form form(edit);
        form.type(arrival, keys, true);
        const bool refused = stored.isEmpty();
        QCOMPARE(m_row->value(QStringLiteral("ora")).toString(), refused ? QStringLiteral("08.00") : stored);
        QCOMPARE(prompts->texts(), refused ? QStringList{FieldBinder::InvalidValues} : QStringList());
        QTRY_COMPARE(form.focusInBox(), refused);
    }
};

QTEST_MAIN(TypedDatesTest)
#include "test_data_typed_dates.moc"
