// The dashboard: the three live lists with their statements, the drawing
// rules as roles (font, colour, icon), the hints, the pop-up entries and the
// refresh, against the real server.
#include "data/SectionPasswords.h"
#include "shell/DashboardRules.h"
#include "shell/ui/Application.h"
#include "shell/ui/DashboardModel.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/FrmPassword.h"
#include "shell/ui/Startup.h"
#include "tests/support/Modal.h"
#include "tests/support/MainWindowDesk.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QtTest>

using namespace quadrillo;

namespace {

// One desk: the data module and the main window shown, with the dashboard in
// its first tab.
struct Desk {
    // Declared in the order of use: the module works in the folder and the window shows the
    // module, so destruction in reverse order takes each one away before what it depends on.
    test::ProgramFolder folder;
    std::unique_ptr<ModServ> mod;
    std::unique_ptr<FrmAuto> main;

    // Builds the module first, then the windows on it, and waits until the dashboard is ready. A
    // test therefore stores its rows before it creates a Desk if it wants them in the first
    // reading; what it stores later has to arrive through a refresh.
    Desk()
    {
        mod = test::makeModServ(folder);
        // createStartupWindows() hands over a plain pointer, and this one owns the window from
        // here on.
        main.reset(createStartupWindows());
        main->show();
        test::waitForDashboard();
    }
    ~Desk() { main.reset(); }

    // Reached through the single instance, so it can be used as long as the Desk's windows exist.
    FrmMain &dashboard() { return *FrmMain::instance(); }
    DashboardModel &model(DashboardGrid grid) { return *dashboard().model(grid); }
    QTableView &view(DashboardGrid grid) { return *dashboard().grid(grid); }
};

// Looks the column up by its database field, so the tests do not depend on the position of a
// column. A field the grid does not have stops the whole program at once, since a silent empty
// value could pass for a correct one.
QVariant cell(DashboardModel &model, int row, const QString &field, int role)
{
    const auto &columns = model.gridColumns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field == field)
            return model.index(row, c).data(role);
    qFatal("no column %s", qPrintable(field));
    return {};
}

// The texts in the order of the grid's rows, so a comparison checks the sorting along with the
// content.
QStringList column(DashboardModel &model, const QString &field)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << cell(model, row, field, Qt::DisplayRole).toString();
    return values;
}

// A finished service by default, because ora_fine is filled in. `extra` and `values` add columns
// and their values and must match in number: insertService(2, "deleted", "1") ends the column list
// with ",deleted" and the values with ",1". The values go in as raw SQL, so texts bring their own
// quotes.
QString insertService(int num, const QString &extra = {}, const QString &values = {})
{
    return QStringLiteral("INSERT INTO servizi (num, tipo, cliente, motivo, data_serv, ora_serv, ora_fine%1) "
                          "VALUES (%2, '118', 'AREU', 'CADUTA', '2024-03-05', '10.15', '11.00'%3)")
        .arg(extra.isEmpty() ? QString() : u',' + extra)
        .arg(num)
        .arg(values.isEmpty() ? QString() : u',' + values);
}

// The pop-up entries that need a registered handler. The three refresh entries are not among them,
// since they work without one.
const QStringList EntryNames = {
    QStringLiteral("mnuDispoPersonale"),   QStringLiteral("mnuNuovoIngresso"),   QStringLiteral("mnuUscitaSelezionato"),
    QStringLiteral("mnuUscitaTutti"),      QStringLiteral("mnuDispoMezzi"),      QStringLiteral("mnuNuovaMissione118"),
    QStringLiteral("mnuModificaEquipaggio"), QStringLiteral("mnuCambiaColonnina"), QStringLiteral("mnuModificaStato"),
    QStringLiteral("mnuFineDisponibilita"), QStringLiteral("mnuVisualizzaMissione"), QStringLiteral("mnuModificaMissione"),
};

// The registry belongs to the process and outlives a test. Registering an empty handler takes the
// entry back to its unregistered state.
void unregisterAll()
{
    for (const QString &name : EntryNames)
        registerAction(QStringLiteral("FrmMain.") + name, {});
    // Not a pop-up entry but an action of the main window, which one test registers to see whether
    // it is called.
    registerAction(QStringLiteral("FrmAuto.acnDispoMezzi"), {});
}

// Runs `act` once the password window is shown modally.
void whenPasswordWindowShows(std::function<void(FrmPassword *)> act)
{
    // To be called before the window is opened: the line that opens it does not return until the
    // modal window is closed, so nothing after it could act on the window.
    test::whenModal<FrmPassword>([act](FrmPassword &window) { act(&window); });
}

} // namespace

// Every test starts with no handler registered, a new database and a prompter that records
// messages and gives the queued answers instead of showing them. An empty list of messages at the
// end of a test means that nothing was reported to the user.
class ShellDashboardTest : public QObject {
    Q_OBJECT

    std::shared_ptr<test::ScriptedPrompter> m_prompts;

private slots:
    void init()
    {
        unregisterAll();
        test::recreateDatabase(true);
        m_prompts = test::installScriptedPrompter();
    }

    // The handlers capture local variables of the test by reference, so they must not stay
    // registered once the test has returned.
    void cleanup() { unregisterAll(); }

    void columnTitlesInOrder()
    {
        Desk desk;
        // Takes the titles from the model's header, the place from which the view takes them as
        // well.
        auto titles = [&](DashboardGrid grid) {
            QStringList out;
            DashboardModel &model = desk.model(grid);
            for (int c = 0; c < model.columnCount(); ++c)
                out << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            return out;
        };
        // Compared exactly, spaces and underscores included; an empty string is a column without a
        // title.
        QCOMPARE(titles(DashboardGrid::Personale),
                 (QStringList{"Matr.", "__", "Ingresso", "Nominativo", "Sede", "Posizione"}));
        QCOMPARE(titles(DashboardGrid::Mezzi), (QStringList{"Mezzo", "__", "Stato", QString::fromUtf8("Inizio disponibilità"),
                                                   " 118", "Tipo", "Partenza (colonnina/sosta)"}));
        QCOMPARE(titles(DashboardGrid::Servizi), (QStringList{"Scheda", "Missione", "Data", "Ora", "", "Genere", "Cliente",
                                                     "Motivo", "A", "R", "Esito", "", "", "", "", "", "", ""}));
        // The columns fill each grid's width, and the spare width goes to one
        // column of each grid.
        const QList<std::pair<DashboardGrid, int>> stretched = {
            {DashboardGrid::Servizi, 7}, {DashboardGrid::Mezzi, 6}, {DashboardGrid::Personale, 3}};
        // The numbers are column positions in the lists above: 7 is "Motivo", 6 is "Partenza
        // (colonnina/sosta)" and 3 is "Nominativo".
        for (const auto &[grid, column] : stretched) {
            QTableView &view = desk.view(grid);
            QHeaderView *header = view.horizontalHeader();
            // Retried, because the widths settle after the window is shown. The target is the
            // viewport less 2 pixels, give or take 1: with a viewport of 600, a total from 597 to
            // 599 passes.
            QTRY_VERIFY(std::abs(header->length() - (view.viewport()->width() - 2)) <= 1);
            // The widened column must still be as wide as its content asks. The cast is needed
            // because QTableView makes sizeHintForColumn() protected, while the base class has it
            // public.
            if (header->length() > 0)
                QVERIFY(header->sectionSize(column) >=
                        static_cast<QAbstractItemView &>(view).sizeHintForColumn(column));
        }
        QCOMPARE(desk.view(DashboardGrid::Mezzi).horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(desk.main->TabControl1()->tabText(0), QStringLiteral("Principale"));
        QCOMPARE(desk.main->TabControl1()->widget(0), &desk.dashboard());
    }

    void sixteenServicesListSixteenDownToTwo()
    {
        QStringList inserts;
        // Inserted out of order and all with the same date and time, so the descending order can
        // come neither from the order of insertion nor from the time.
        for (int num : {3, 16, 1, 9, 2, 14, 5, 11, 7, 4, 13, 6, 15, 8, 12, 10})
            inserts << insertService(num);
        test::execOnOtherDesk(inserts);
        Desk desk;
        // Sixteen are stored and fifteen expected: the list stops at 2 and leaves out number 1,
        // the lowest.
        QStringList expected;
        for (int num = 16; num >= 2; --num)
            expected << QString::number(num);
        QCOMPARE(column(desk.model(DashboardGrid::Servizi), QStringLiteral("num")), expected);
    }

    void vehicleWithTwoOpenCrewsIsListedTwice()
    {
        // A1 is open with two open crews and a closed one, so it gives two rows. A2 is open but
        // its crew has ended, so it gives one row without a crew. The availability of A3 has
        // ended, so it gives none.
        test::execOnOtherDesk({
            QStringLiteral("INSERT INTO orari_disponibilita_mezzi (id_orari, mezzo, inizio, tipo, convenzione, posizione, stato) "
                           "VALUES (1, 'A1', '2024-03-05 07:05:00', '118', 'H24', 'SEDE', 'LIBERO'), "
                           "(2, 'A2', '2024-03-05 08:00:00', '118', 'H16', 'PIAZZA MERCATO', 'GM')"),
            QStringLiteral("INSERT INTO orari_disponibilita_mezzi (id_orari, mezzo, inizio, fine, stato) "
                           "VALUES (3, 'A3', '2024-03-04 07:00:00', '2024-03-04 19:00:00', 'STACCATO')"),
            QStringLiteral("INSERT INTO orari_disponibilita_equipaggio (id_orari, inizio, fine) VALUES "
                           "(1, '2024-03-05 07:10:00', NULL), (1, '2024-03-05 07:20:00', NULL), "
                           "(1, '2024-03-05 06:00:00', '2024-03-05 07:00:00'), (2, '2024-03-05 06:00:00', '2024-03-05 07:00:00')"),
        });
        Desk desk;
        DashboardModel &model = desk.model(DashboardGrid::Mezzi);
        QStringList vehicles = column(model, QStringLiteral("mezzo"));
        // Sorted here, since the order of the vehicles is not what this test is about.
        vehicles.sort();
        QCOMPARE(vehicles, (QStringList{"A1", "A1", "A2"}));
        for (int row = 0; row < model.rowCount(); ++row) {
            const bool a1 = cell(model, row, QStringLiteral("mezzo"), Qt::DisplayRole) == QStringLiteral("A1");
            // The crew picture only where an open crew exists.
            QCOMPARE(cell(model, row, QStringLiteral("equipaggio"), DashboardModel::IconSetRole).toInt(),
                     int(a1 ? IconSet::Crew : IconSet::None));
            // The crew column carries its meaning in the picture alone, so its text is empty with
            // or without a crew.
            QCOMPARE(cell(model, row, QStringLiteral("equipaggio"), Qt::DisplayRole).toString(), QString());
            QCOMPARE(cell(model, row, QStringLiteral("inizio"), Qt::DisplayRole).toString(),
                     a1 ? QStringLiteral("05/03/2024 07:05") : QStringLiteral("05/03/2024 08:00"));
            // LIBERO has picture 0 and GM picture 7.
            QCOMPARE(cell(model, row, QStringLiteral("stato"), DashboardModel::IconIndexRole).toInt(), a1 ? 0 : 7);
        }
    }

    // The services grid's rules, cell by cell, as data.
    void serviceCellLooks_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("iconSet");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("hint");
        // The base row, from which the others differ in one value at a time. The flags are stored
        // as the texts "True" and "False", and trasp_r is null.
        const QVariantMap finished{{"num", 7}, {"deleted", 0}, {"ora_fine", "11.00"}, {"motivo", "CADUTA"},
                                   {"trasp_a", "ROSSO"}, {"trasp_r", QVariant()}, {"vvf", "True"}, {"dae", "False"}};
        // Without an end time the service counts as under way.
        QVariantMap running = finished;
        running["ora_fine"] = QVariant();
        QVariantMap cancelledRunning = running;
        cancelledRunning["deleted"] = 1;
        QVariantMap lowerColour = finished;
        lowerColour["trasp_a"] = "rosso";
        const int none = int(IconSet::None), flag = int(IconSet::Flag), colour = int(IconSet::ColourCode);
        const int normal = int(TextStyle::Normal), struck = int(TextStyle::StruckGray), italic = int(TextStyle::ItalicMaroon);
        QTest::newRow("finished text") << finished << "motivo" << none << -1 << normal << "CADUTA";
        QTest::newRow("running text italic") << running << "motivo" << none << -1 << italic << "CADUTA";
        // Cancelled wins over under way: the row meets both conditions and is struck out, not set
        // in italics.
        QTest::newRow("cancelled and running struck") << cancelledRunning << "motivo" << none << -1 << struck << "CADUTA";
        QTest::newRow("sheet number styled too") << cancelledRunning << "num" << none << -1 << struck << "7";
        QTest::newRow("colour code") << finished << "trasp_a" << colour << 3 << normal << "ROSSO";
        // The colour names are matched with their case: "ROSSO" gives picture 3, "rosso" the
        // neutral picture 5. The hint repeats the stored text either way.
        QTest::newRow("colour in lower case neutral") << lowerColour << "trasp_a" << colour << 5 << normal << "rosso";
        // With no colour stored there is no picture to draw, so the cell falls back to text and
        // takes the style of the row, here the italics of a running service.
        QTest::newRow("no colour is text in row style") << running << "trasp_r" << none << -1 << italic << "";
        // The row is under way, yet the style stays normal: a cell that shows a picture does not
        // take the style of the row. The hint puts the meaning of the flag into words.
        QTest::newRow("flag set") << running << "vvf" << flag << 4 << normal << "Vigili del Fuoco";
        // A flag that is off still has a picture, number 0, which is not the same as having none
        // (-1). It has no hint.
        QTest::newRow("flag not set: empty picture") << finished << "dae" << flag << 0 << normal << "";
    }

    void serviceCellLooks()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, field);
        QFETCH(int, iconSet);
        QFETCH(int, icon);
        QFETCH(int, style);
        QFETCH(QString, hint);
        // Copied from the real column definitions, so the rule is tested with the column the grid
        // itself uses.
        DashboardColumn column;
        for (const auto &c : dashboardColumns(DashboardGrid::Servizi))
            if (c.field == field)
                column = c;
        // cellLook() asks for its values through a function. Here the function reads from a map,
        // so the rules can be checked without a query or a window.
        const CellLook look =
            cellLook(DashboardGrid::Servizi, column, [&](const QString &f) { return row.value(f); });
        QCOMPARE(int(look.iconSet), iconSet);
        // A look without a picture is written as -1, to match the number used in the data rows.
        QCOMPARE(look.hasIcon() ? look.icon : -1, icon);
        QCOMPARE(int(look.style), style);
        QCOMPARE(look.hint, hint);
    }

    // The same rules reach the grid as font, colour, background and icon roles.
    void servicesGridRoles()
    {
        // One service for each look: 3 is finished, 2 is cancelled but has an end time, 1 has no
        // end time and no colour code.
        test::execOnOtherDesk({
            insertService(3, QStringLiteral("trasp_a, vvf, msaonb"), QStringLiteral("'VERDE', 'True', 'True'")),
            insertService(2, QStringLiteral("deleted"), QStringLiteral("1")),
            QStringLiteral("INSERT INTO servizi (num, tipo, motivo, deleted) VALUES (1, '118', 'MALORE', 0)"),
        });
        Desk desk;
        DashboardModel &model = desk.model(DashboardGrid::Servizi);
        QCOMPARE(model.rowCount(), 3);
        // Row numbers, not sheet numbers: the list runs downwards from the highest, so 3, 2, 1 are
        // on rows 0, 1, 2.
        const int finished = 0, cancelled = 1, running = 2;

        // Finished: plain text, sky-blue centred sheet number.
        QVERIFY(!cell(model, finished, "motivo", Qt::FontRole).isValid());
        // An invalid value leaves font and colour to the view, which is how a plain cell is told
        // from a styled one.
        QVERIFY(!cell(model, finished, "motivo", Qt::ForegroundRole).isValid());
        QCOMPARE(cell(model, finished, "num", Qt::BackgroundRole).value<QColor>(), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(cell(model, finished, "num", Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(cell(model, finished, "data_serv", Qt::DisplayRole).toString(), QStringLiteral("05/03/2024"));
        QCOMPARE(cell(model, finished, "trasp_a", DashboardModel::IconIndexRole).toInt(), 1);
        // The text gives way to the picture, so the word is not drawn next to it.
        QCOMPARE(cell(model, finished, "trasp_a", Qt::DisplayRole).toString(), QString());
        QVERIFY(!cell(model, finished, "trasp_a", Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(cell(model, finished, "msaonb", DashboardModel::IconIndexRole).toInt(), 2);
        QCOMPARE(cell(model, finished, "msaonb", Qt::ToolTipRole).toString(), QStringLiteral("Equipe Medica a bordo"));
        // The flag was not set on this service: the cell has the empty picture and offers no hint.
        QVERIFY(!cell(model, finished, "eli", Qt::ToolTipRole).isValid());
        QCOMPARE(cell(model, finished, "eli", DashboardModel::IconIndexRole).toInt(), 0);
        QCOMPARE(cell(model, finished, "motivo", Qt::ToolTipRole).toString(), QStringLiteral("CADUTA"));

        // Cancelled (with an end time): struck out in gray.
        const QFont struck = cell(model, cancelled, "motivo", Qt::FontRole).value<QFont>();
        // Each style is checked for what it must not have too, so that a row both struck out and
        // in italics would fail.
        QVERIFY(struck.strikeOut());
        QVERIFY(!struck.italic());
        QCOMPARE(cell(model, cancelled, "motivo", Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
        // ... and read out as cancelled; the others are read as shown.
        QCOMPARE(cell(model, cancelled, "motivo", Qt::AccessibleTextRole).toString(), QStringLiteral("CADUTA annullato"));
        QVERIFY(!cell(model, finished, "motivo", Qt::AccessibleTextRole).isValid());

        // Under way (no end time): italics in maroon; an empty colour code is text.
        const QFont italic = cell(model, running, "motivo", Qt::FontRole).value<QFont>();
        QVERIFY(italic.italic());
        QVERIFY(!italic.strikeOut());
        QCOMPARE(cell(model, running, "motivo", Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x00, 0x00));
        // The colour code of this service is null, so the cell counts as text and takes the maroon
        // of the row.
        QCOMPARE(cell(model, running, "trasp_a", DashboardModel::IconIndexRole).toInt(), -1);
        QCOMPARE(cell(model, running, "trasp_a", Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x00, 0x00));
    }

    void personnelAndVehicleRoles()
    {
        // Person 2 gets a certificate type that has no picture, to show the fallback to text.
        // Person 4 has an exit time and so must not be listed.
        test::execOnOtherDesk({
            QStringLiteral("UPDATE personale SET tipo_cert = 'n/a' WHERE matricola = 2"),
            QStringLiteral("INSERT INTO orari_presenza_personale (matricola, ingresso) VALUES "
                           "(1, '2024-03-05 07:05:00'), (2, '2024-03-05 07:06:00'), (3, '2024-03-05 07:07:00')"),
            QStringLiteral("INSERT INTO orari_presenza_personale (matricola, ingresso, uscita) VALUES "
                           "(4, '2024-03-05 06:00:00', '2024-03-05 07:00:00')"),
            QStringLiteral("INSERT INTO orari_disponibilita_mezzi (mezzo, inizio, convenzione, stato) VALUES "
                           "('A1', NOW(), 'H24', 'STACCATO'), ('A2', NOW(), 'EST', 'LIBERO IN RIENTRO')"),
        });
        Desk desk;
        DashboardModel &people = desk.model(DashboardGrid::Personale);
        QCOMPARE(people.rowCount(), 3);   // the one who left is not listed
        // From number to row, because the order of the people is not fixed by this test.
        QHash<QString, int> byNumber;
        for (int row = 0; row < people.rowCount(); ++row)
            byNumber.insert(cell(people, row, "matricola", Qt::DisplayRole).toString(), row);
        QCOMPARE(cell(people, byNumber["1"], "tipo_cert", DashboardModel::IconSetRole).toInt(), int(IconSet::Certificate));
        QCOMPARE(cell(people, byNumber["1"], "tipo_cert", DashboardModel::IconIndexRole).toInt(), 0);   // "120"
        QCOMPARE(cell(people, byNumber["3"], "tipo_cert", DashboardModel::IconIndexRole).toInt(), 1);   // "40"
        // With no picture for "n/a" the cell shows the stored text, so the value is not lost.
        QCOMPARE(cell(people, byNumber["2"], "tipo_cert", DashboardModel::IconIndexRole).toInt(), -1);
        QCOMPARE(cell(people, byNumber["2"], "tipo_cert", Qt::DisplayRole).toString(), QStringLiteral("n/a"));
        QCOMPARE(cell(people, byNumber["1"], "tipo_cert", Qt::ToolTipRole).toString(), QStringLiteral("120"));
        QCOMPARE(cell(people, byNumber["1"], "matricola", Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
        // Date and time are written with a point here, 07.05, whereas the vehicle list writes
        // 07:05.
        QCOMPARE(cell(people, byNumber["1"], "ingresso", Qt::DisplayRole).toString(), QStringLiteral("05/03/2024 07.05"));
        QCOMPARE(cell(people, byNumber["1"], "nominativo", Qt::ToolTipRole).toString(), QStringLiteral("ROSSI MARIO"));
        QVERIFY(!cell(people, byNumber["1"], "nominativo", Qt::FontRole).isValid());

        DashboardModel &vehicles = desk.model(DashboardGrid::Mezzi);
        for (int row = 0; row < vehicles.rowCount(); ++row) {
            const bool staccato = cell(vehicles, row, "mezzo", Qt::DisplayRole) == QStringLiteral("A1");
            // STACCATO has no picture and is shown as a word. LIBERO IN RIENTRO has picture 6 and
            // no text, so its hint is where the word can be read.
            QCOMPARE(cell(vehicles, row, "stato", DashboardModel::IconIndexRole).toInt(), staccato ? -1 : 6);
            QCOMPARE(cell(vehicles, row, "stato", Qt::DisplayRole).toString(),
                     staccato ? QStringLiteral("STACCATO") : QString());
            QCOMPARE(cell(vehicles, row, "stato", Qt::ToolTipRole).toString(),
                     staccato ? QStringLiteral("STACCATO") : QStringLiteral("LIBERO IN RIENTRO"));
            QCOMPARE(cell(vehicles, row, "convenzione", Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            QCOMPARE(cell(vehicles, row, "mezzo", Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
        }
    }

    void entriesDisabledUntilRegistered()
    {
        // Registered before the Desk is built, so the entry is already known when the menus are
        // made. The handler does nothing, since being registered is what enables the entry.
        registerAction(QStringLiteral("FrmMain.mnuModificaStato"), [](QWidget &) {});
        Desk desk;
        // Both directions in one comparison: the registered entry must be enabled and all the
        // others disabled.
        for (const QString &name : EntryNames)
            QCOMPARE(desk.dashboard().entry(name)->isEnabled(), name == QLatin1String("mnuModificaStato"));
        for (const char *refresh : {"mnuAggiornaPersonale", "mnuAggiornaMezzi", "mnuAggiornaServizi"})
            QVERIFY(desk.dashboard().entry(QLatin1String(refresh))->isEnabled());
        // The default action is the one that a double click on the grid runs.
        QCOMPARE(desk.dashboard().popupMenu(DashboardGrid::Mezzi)->defaultAction()->text(), QString::fromUtf8("Disponibilià mezzi"));
        QCOMPARE(desk.dashboard().popupMenu(DashboardGrid::Personale)->defaultAction()->text(),
                 QString::fromUtf8("Disponibilià personale"));
        QCOMPARE(desk.dashboard().popupMenu(DashboardGrid::Servizi)->defaultAction()->text(), QStringLiteral("Visualizza missione"));
        // actions() includes the separators, so these numbers can be higher than those of the
        // entries that can be chosen.
        QCOMPARE(desk.dashboard().popupMenu(DashboardGrid::Mezzi)->actions().size(), 7);
        QCOMPARE(desk.dashboard().popupMenu(DashboardGrid::Personale)->actions().size(), 5);
        QCOMPARE(desk.dashboard().popupMenu(DashboardGrid::Servizi)->actions().size(), 3);
    }

    // A handler reads the selected row from the list, and what it stores is
    // read again, once, as it commits, keeping the selected vehicle.
    void handlerSeesTheSelectedRowAndListsRefreshAfter()
    {
        test::execOnOtherDesk({QStringLiteral(
            "INSERT INTO orari_disponibilita_mezzi (id_orari, mezzo, inizio, stato) VALUES "
            "(11, 'A1', NOW(), 'LIBERO'), (12, 'A2', NOW(), 'LIBERO'), (13, 'A3', NOW(), 'LIBERO')")});
        QVariant seen;
        // Plays a window opened from the menu: it takes the vehicle from the current record of the
        // list, not from an argument, and stores its changes itself.
        registerAction(QStringLiteral("FrmMain.mnuModificaStato"), [&](QWidget &) {
            seen = ModServ::instance().qryMezziActive->value(QStringLiteral("id_orari"));
            Connection &connection = ModServ::instance().connection();
            // Two tables change in one transaction, so there is one commit and the vehicle list
            // has to be read once, not once for each statement.
            connection.transaction([&] {
                connection.exec(QStringLiteral("UPDATE orari_disponibilita_mezzi SET stato = 'PARTITO' WHERE id_orari = 12"));
                connection.exec(QStringLiteral("INSERT INTO servizi (num, tipo) VALUES (40, '118')"));
            });
        });
        Desk desk;
        DashboardModel &model = desk.model(DashboardGrid::Mezzi);
        int a2 = -1;
        for (int row = 0; row < model.rowCount(); ++row)
            if (cell(model, row, "mezzo", Qt::DisplayRole) == QStringLiteral("A2"))
                a2 = row;
        desk.view(DashboardGrid::Mezzi).selectRow(a2);
        // Selecting in the grid moves the list's current record, and this is what lets the handler
        // find the right vehicle.
        QCOMPARE(desk.mod->qryMezziActive->currentRow(), a2);

        LiveLists &live = desk.mod->liveLists();
        // Counted before the entry is triggered, since the lists have already been read when the
        // dashboard was opened.
        const int vehicleReads = live.reads(LiveLists::List::MezziActive);
        const int personnelReads = live.reads(LiveLists::List::PersonaleDisponibile);
        desk.dashboard().entry(QStringLiteral("mnuModificaStato"))->trigger();
        QCOMPARE(seen.toInt(), 12);
        // Exactly one more: none would leave the grid out of date, and two would mean that the
        // commit and the end of the handler each caused a reading.
        QCOMPARE(live.reads(LiveLists::List::MezziActive), vehicleReads + 1);
        // Nothing was written to the personnel tables, so their list is left alone.
        QCOMPARE(live.reads(LiveLists::List::PersonaleDisponibile), personnelReads);
        // Re-read after the handler, still on the same vehicle.
        QCOMPARE(desk.model(DashboardGrid::Servizi).rowCount(), 1);
        // The row is asked for again, because a new reading may put the vehicle in another place;
        // the vehicle has to be the same, not the row number.
        const int row = desk.view(DashboardGrid::Mezzi).currentIndex().row();
        QCOMPARE(cell(model, row, "mezzo", Qt::DisplayRole).toString(), QStringLiteral("A2"));
        QCOMPARE(cell(model, row, "stato", DashboardModel::IconIndexRole).toInt(), 1);
        QCOMPARE(desk.mod->qryMezziActive->currentRow(), row);

        // A window that moves the list moves the grid.
        const int other = (row + 1) % 3;
        desk.mod->qryMezziActive->setCurrentRow(other);
        // The opposite direction of the check above: the grid follows the list, so the two cannot
        // point at different vehicles.
        QCOMPARE(desk.view(DashboardGrid::Mezzi).currentIndex().row(), other);
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void doubleClickRunsTheDefaultEntry()
    {
        test::execOnOtherDesk({insertService(5), insertService(6)});
        // Collects the numbers instead of counting the calls, so one comparison shows that the
        // handler ran once and on which service.
        QList<int> opened;
        registerAction(QStringLiteral("FrmMain.mnuVisualizzaMissione"), [&](QWidget &) {
            opened << ModServ::instance().qryLast10Service->value(QStringLiteral("num")).toInt();
        });
        Desk desk;
        QTableView &view = desk.view(DashboardGrid::Servizi);
        // The row has a place on the screen once the window is exposed, and the click needs its
        // coordinates.
        QVERIFY(QTest::qWaitForWindowExposed(desk.main.get()));
        // Service 6 is on row 0 and service 5 on row 1. Clicking the second row shows that the
        // click selects its row before the entry runs, as the first would have been opened
        // otherwise.
        const QRect second = view.visualRect(view.model()->index(1, 1));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(opened, QList<int>{5});
    }

    void newMissionWithNoVehicleOffersToAddOne_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(PromptAnswer::Yes);
        QTest::newRow("no") << int(PromptAnswer::No);
    }

    void newMissionWithNoVehicleOffersToAddOne()
    {
        QFETCH(int, answer);
        int missions = 0, dispo = 0;
        registerAction(QStringLiteral("FrmMain.mnuNuovaMissione118"), [&](QWidget &) { ++missions; });
        registerAction(QStringLiteral("FrmAuto.acnDispoMezzi"), [&](QWidget &) { ++dispo; });
        Desk desk;
        // The answer is queued before the entry is triggered, because the question is asked and
        // answered within that call.
        m_prompts->queue(PromptAnswer(answer));
        desk.dashboard().entry(QStringLiteral("mnuNuovaMissione118"))->trigger();
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].kind, PromptKind::Information);
        QCOMPARE(m_prompts->messages[0].buttons, PromptButtons::YesNo);
        QCOMPARE(m_prompts->messages[0].text, QStringLiteral("Nessun mezzo operativo selezionato, vuoi aggiungerne uno ora?"));
        // Neither answer starts the mission: "yes" opens the window for adding a vehicle and stops
        // there, so the user has to choose the entry again.
        QCOMPARE(missions, 0);
        QCOMPARE(dispo, answer == int(PromptAnswer::Yes) ? 1 : 0);

        // With a vehicle listed the entry goes straight to its handler.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO orari_disponibilita_mezzi (mezzo, inizio, stato) VALUES ('A1', NOW(), 'LIBERO')")});
        // The vehicle was stored by another desk, so the list is read again before the entry looks
        // at it.
        desk.dashboard().RefreshQuery();
        // Removes the first question, so that the check at the end speaks of the second attempt
        // alone.
        m_prompts->clear();
        desk.dashboard().entry(QStringLiteral("mnuNuovaMissione118"))->trigger();
        QCOMPARE(missions, 1);
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void editMissionNeedsTheServiceListPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("service list password") << "elenco-servizi" << true;
        // This password is valid, but for another section: what is typed must match the section
        // asked for, not just one of those stored.
        QTest::newRow("another section's password") << "amministrazione" << false;
        QTest::newRow("cancelled") << "" << false;
    }

    void editMissionNeedsTheServiceListPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        test::execOnOtherDesk({
            insertService(1),
        });
        // Both sections get a password of their own, so that the second data row is a real
        // password in the wrong place and not merely an unknown word.
        test::setSectionPassword(QStringLiteral("ELSERV"), QStringLiteral("elenco-servizi"));
        test::setSectionPassword(QStringLiteral("ADMIN"), QStringLiteral("amministrazione"));
        int opened = 0;
        registerAction(QStringLiteral("FrmMain.mnuModificaMissione"), [&](QWidget &) { ++opened; });
        Desk desk;
        // The entry is enabled by its handler being registered; the password is asked for when it
        // is chosen, not before.
        QVERIFY(desk.dashboard().entry(QStringLiteral("mnuModificaMissione"))->isEnabled());

        bool asked = false;
        // Prepared before trigger(), which does not return while the password window is open.
        whenPasswordWindowShows([&](FrmPassword *window) {
            asked = true;
            // The section is passed to the window through this field, which is set while the
            // window is open and empty again afterwards, whatever the outcome.
            QCOMPARE(desk.mod->RequestedSection, QStringLiteral("ELSERV"));
            // A row with no text to type takes the path of a user who closes the window.
            if (typed.isEmpty()) {
                window->reject();
                return;
            }
            window->passwordBox()->setText(typed);
            window->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            // The password is checked in the background, so the outcome is known when isChecking()
            // turns false and not when click() returns.
            QTRY_VERIFY(!window->isChecking());
            if (window->isVisible())   // refused: the window stays open until cancelled
                window->reject();
        });
        desk.dashboard().entry(QStringLiteral("mnuModificaMissione"))->trigger();
        // The checks inside the function above run only if the window appears. Without this line
        // the two refused cases would also pass if no password were asked for at all.
        QVERIFY(asked);
        QCOMPARE(opened, opens ? 1 : 0);
        QCOMPARE(desk.mod->RequestedSection, QString());
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void timedRefreshSeesOtherDesksAndWaitsForModalWindows()
    {
        Desk desk;
        // Five minutes, in milliseconds. The tests call timedRefresh() directly instead of waiting
        // for the timer.
        QCOMPARE(desk.dashboard().refreshTimer().interval(), 300000);
        QVERIFY(desk.dashboard().refreshTimer().isActive());
        QCOMPARE(desk.model(DashboardGrid::Servizi).rowCount(), 0);
        test::execOnOtherDesk({insertService(1),
                               QStringLiteral("INSERT INTO orari_presenza_personale (matricola, ingresso) VALUES (1, NOW())")});

        // An open modal window stands for a user in the middle of an entry, whose current record
        // must not move under his hands.
        QDialog editing(desk.main.get());
        editing.setWindowModality(Qt::ApplicationModal);
        editing.show();
        // The refresh looks for a modal window, so the test waits until Qt reports this one as
        // active.
        QTRY_VERIFY(QApplication::activeModalWidget());
        desk.dashboard().timedRefresh();
        // The service is already stored, so a count of 0 shows that the reading was held back.
        QCOMPARE(desk.model(DashboardGrid::Servizi).rowCount(), 0);
        editing.close();
        // Postponed, not dropped: read as soon as the dialog has closed.
        QTRY_COMPARE(desk.model(DashboardGrid::Servizi).rowCount(), 1);
        // Compared without waiting, since the one postponed refresh brings both lists.
        QCOMPARE(desk.model(DashboardGrid::Personale).rowCount(), 1);
        QVERIFY(m_prompts->messages.isEmpty());
    }

    // Another desk's mission shows within two seconds, with no timer and no
    // action here; a lost database is said in the status bar.
    void otherDesksMissionShowsWithinTwoSeconds()
    {
        Desk desk;
        desk.mod->startLiveUpdates();
        // Leaves the polling time to get going before the clock starts, so that its start-up is
        // not measured.
        QTest::qWait(1200);
        QElapsedTimer clock;
        clock.start();
        test::execOnOtherDesk({insertService(7)});
        QTRY_COMPARE_WITH_TIMEOUT(desk.model(DashboardGrid::Servizi).rowCount(), 1, 2000);
        QVERIFY(clock.elapsed() <= 2000);
        QCOMPARE(FrmMain::connectionText(false, "Can't connect"),
                 QString("Database: connessione persa, nuovo tentativo in corso (Can't connect)"));
        // The signal is sent by hand and the connection itself stays up: what is tested is the way
        // from the signal to the status bar.
        emit desk.mod->changes().connectionChanged(false, "Can't connect");
        QCOMPARE(desk.main->statusPanel(3)->text(), FrmMain::connectionText(false, "Can't connect"));
    }

    // With several servers listed, a first one that does not answer is
    // passed over at start-up, and the status bar names the one in use.
    void statusBarNamesTheServerInUse()
    {
        const ConnectionSettings s = test::serverSettings();
        int deadPort = 0;
        {
            // Listening without a port number makes the system choose a free one. The block then
            // closes the server, so that nothing answers on that port any more and the address is
            // a dead one.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            deadPort = probe.serverPort();
        }
        test::ProgramFolder folder;
        // The dead address comes first and the working one second, separated by a comma. The user
        // name and the password are filled in by one call, so a percent sign in the first cannot
        // be taken for the place of the second.
        folder.writeIni(QString("[DATABASE]\nHOSTNAME=127.0.0.1:%1, %2:%3\nUSER NAME=%4\nPASSWORD=%5\n\n[FEED]\nFEEDRSS=False\n")
                            .arg(deadPort)
                            .arg(s.host)
                            .arg(s.port)
                            .arg(s.user, s.password));
        // Built by hand and not through Desk, whose folder keeps its own settings. The settings
        // have to be written before this line, which makes the connection.
        std::unique_ptr<ModServ> mod = test::makeModServ(folder);
        std::unique_ptr<FrmAuto> main(createStartupWindows());
        main->show();
        const QString inUse = ServerAddress{s.host, s.port}.text();
        QCOMPARE(mod->serverInUse(), inUse);
        QTRY_COMPARE(main->statusPanel(3)->text(), FrmMain::serverText(inUse));
        QCOMPARE(FrmMain::serverText(inUse), "Database: server " + inUse);
        // Passing over a dead server is not an error for the user, so it must not open a message.
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->texts().join('\n')));
        main.reset();
    }

    void refreshFailureGoesToTheErrorHandler()
    {
        Desk desk;
        // Renaming the table makes the query of the services fail while the connection and the
        // data stay as they are.
        test::execOnOtherDesk({QStringLiteral("RENAME TABLE servizi TO servizi_via")});
        desk.dashboard().timedRefresh();
        // Put back before the first comparison, because one that fails leaves the test at once and
        // the table would keep the wrong name.
        test::execOnOtherDesk({QStringLiteral("RENAME TABLE servizi_via TO servizi")});
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].kind, PromptKind::Error);
        // One failed reading must not stop the timer, or the lists would stay as they are until
        // someone refreshed them by hand.
        QVERIFY(desk.dashboard().refreshTimer().isActive());
        // The lists read again at the next turn.
        desk.dashboard().timedRefresh();
        // Still the one message from before: the second refresh found the table again and reported
        // nothing.
        QCOMPARE(m_prompts->messages.size(), 1);
    }
};

// Written out instead of QTEST_MAIN, so that the tests run under the program's own Application
// class and not a plain QApplication. It has to exist before the first window is created.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    ShellDashboardTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_dashboard.moc"
