// The personnel directory against a small register: every filter, the status
// group as the desk uses it, the phone list that follows the selected person.
#include "personnel/PersonnelDirectory.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

using namespace quadrillo;

namespace {
// id, matricola, name, rescuer, driver, weekday, holiday, relationship, dae, ecg, in service, on leave, resigned, unfit
const char *const kPeople =
    "INSERT INTO personale (id_volontario, matricola, nominativo, id_qualifica, id_autista, id_feriale, id_festivo, "
    "id_posizione, dae, ecg, servizio, aspett, dimiss, indisposto, sesso) VALUES "
    "(1, 15, 'BIANCHI ANNA', 4, 4, 2, 2, 1, 'DAE-1', 1, 1, 0, 0, 0, 'F'),"
    "(2, 150, 'ROSSI BIAGIO', 5, 1, 3, 2, 1, '0', 0, 1, 0, 0, 0, 'M'),"
    "(3, 7, 'VERDI LUCA', 4, 2, 2, 3, 2, '', 1, 1, 0, 0, 1, 'M'),"
    "(4, 8, 'NERI PAOLA', 4, 4, 2, 2, 1, NULL, 0, 0, 1, 0, 0, 'F'),"
    "(5, 9, 'GIALLI UGO', 3, 3, 4, 4, 1, 'D-9', 0, 0, 0, 1, 0, 'M'),"
    "(6, 10, 'BLU CARLO', 3, NULL, 2, 2, 1, NULL, 0, 1, 0, 0, 0, 'M'),"
    "(7, 11, 'VIOLA EVA', 2, 1, 5, 5, 3, NULL, 0, 0, 0, 0, 0, 'F'),"
    "(8, 12, 'ARANCIO BIANCA', 4, 4, 2, 2, 1, 'X-12', 0, 1, 1, 0, 0, 'F')";
// Members 1, 2, 4 and 8 have numbers, with two for member 1, so moving the selection changes both
// the row count and the content of the phone list.
const char *const kPhones =
    "INSERT INTO rubrica (id_volontario, descrizione, numero) VALUES "
    "(1, 'CELLULARE', '3330000001'), (1, 'CASA', '0331000001'), (2, 'CELLULARE', '3330000002'), "
    "(4, 'UFFICIO', '0331000004'), (8, 'CELLULARE', '3330000008')";
} // namespace

// The database is filled once in initTestCase and the tests only read it, so they can share one
// directory. QObject has to come first among the bases, as moc requires it.
class PersonnelDirectoryTest : public QObject, test::Desk {
    Q_OBJECT
    std::unique_ptr<PersonnelDirectory> directory;

    // Reads the names in the order the result holds them and does not sort. Comparing with an
    // expected list therefore checks the ordering by name as well as the selection.
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < directory->QryAvailable->count(); ++row)
            out << directory->QryAvailable->value(row, QStringLiteral("nominativo")).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        // The people and phones go in before the desk starts, and the directory comes last because
        // it is built on *mod.
        test::recreateDatabase(false);
        test::execOnOtherDesk({QLatin1String(kPeople), QLatin1String(kPhones)});
        startDesk(false);
        directory = std::make_unique<PersonnelDirectory>(*mod);
    }

    void cleanupTestCase()
    {
        // The directory was built on *mod, so it goes first.
        directory.reset();
        mod.reset();
    }

    void filters_data()
    {
        // A row names just the lookups and flags it changes; filters() turns the missing ones into
        // defaults.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("lookups");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("expected");

        // Two of the eight remain: VERDI is unfit, NERI and ARANCIO are on leave, GIALLI has
        // resigned, VIOLA is not in service and BLU has no driver grade.
        QTest::newRow("defaults") << "" << QVariantMap() << QStringList() << QStringList{"BIANCHI ANNA", "ROSSI BIAGIO"};
        QTest::newRow("staff number 15, not 150") << "15" << QVariantMap() << QStringList() << QStringList{"BIANCHI ANNA"};
        // ARANCIO BIANCA contains BIA too, but being on leave keeps her out: the text narrows the
        // status group and does not replace it.
        QTest::newRow("name part") << "BIA" << QVariantMap() << QStringList() << QStringList{"BIANCHI ANNA", "ROSSI BIAGIO"};
        QTest::newRow("quote is data") << "' OR 1=1 -- " << QVariantMap() << QStringList() << QStringList();
        // The flag swaps the group: the unfit VERDI appears and the two default people go.
        QTest::newRow("NON DISPONIBILE") << "" << QVariantMap() << QStringList{"nonDisponibile"} << QStringList{"VERDI LUCA"};
        // ROSSI has '0' in the dae column, which must not count as an operator; 'DAE-1' does.
        QTest::newRow("D.A.E. operator") << "" << QVariantMap() << QStringList{"dae"} << QStringList{"BIANCHI ANNA"};
        QTest::newRow("E.C.G. operator") << "" << QVariantMap() << QStringList{"ecg"} << QStringList{"BIANCHI ANNA"};
        QTest::newRow("weekday team") << "" << QVariantMap{{"idFeriale", 3}} << QStringList() << QStringList{"ROSSI BIAGIO"};
        QTest::newRow("holiday team") << "" << QVariantMap{{"idFestivo", 2}} << QStringList() << QStringList{"BIANCHI ANNA", "ROSSI BIAGIO"};
        QTest::newRow("driver grade") << "" << QVariantMap{{"idAutista", 4}} << QStringList() << QStringList{"BIANCHI ANNA"};
        QTest::newRow("rescuer grade") << "" << QVariantMap{{"idQualifica", 5}} << QStringList() << QStringList{"ROSSI BIAGIO"};
        // Member 2 of the relationship lookup is VERDI, who is unfit, so without the flag this row
        // would find nobody.
        QTest::newRow("relationship, unfit") << "" << QVariantMap{{"idPosizione", 2}} << QStringList{"nonDisponibile"}
                                             << QStringList{"VERDI LUCA"};
        // Adds NERI, who is not in service, and ARANCIO, who is. VIOLA, neither in service nor on
        // leave, still stays out.
        QTest::newRow("on leave not excluded") << "" << QVariantMap() << QStringList{"keepOnLeave"}
                                               << QStringList{"ARANCIO BIANCA", "BIANCHI ANNA", "NERI PAOLA", "ROSSI BIAGIO"};
        // NERI and GIALLI are not in service either, but one is on leave and the other resigned,
        // so VIOLA alone is left.
        QTest::newRow("people not in service") << "" << QVariantMap() << QStringList{"notInService"} << QStringList{"VIOLA EVA"};
        // BLU is in service and matches the text; his NULL id_autista is what drops him from the
        // result.
        QTest::newRow("no driver grade is never found") << "BLU" << QVariantMap() << QStringList{"keepOnLeave"} << QStringList();
        QTest::newRow("full shift has no effect") << "" << QVariantMap() << QStringList{"noFullShift"}
                                                  << QStringList{"BIANCHI ANNA", "ROSSI BIAGIO"};
    }

    void filters()
    {
        QFETCH(QString, text);
        QFETCH(QVariantMap, lookups);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, expected);
        DirectoryCriteria criteria;
        criteria.text = text;
        // A key missing from the map gives an invalid QVariant, which stands for a lookup left
        // unchosen.
        criteria.idQualifica = lookups.value(QStringLiteral("idQualifica"));
        criteria.idAutista = lookups.value(QStringLiteral("idAutista"));
        criteria.idFeriale = lookups.value(QStringLiteral("idFeriale"));
        criteria.idFestivo = lookups.value(QStringLiteral("idFestivo"));
        criteria.idPosizione = lookups.value(QStringLiteral("idPosizione"));
        criteria.nonDisponibile = flags.contains(QStringLiteral("nonDisponibile"));
        criteria.daeOperator = flags.contains(QStringLiteral("dae"));
        criteria.ecgOperator = flags.contains(QStringLiteral("ecg"));
        // This option and fullShift are on by default, so their flags are worded in the negative:
        // an empty flag list leaves both set.
        criteria.excludeOnLeave = !flags.contains(QStringLiteral("keepOnLeave"));
        criteria.excludeInService = flags.contains(QStringLiteral("notInService"));
        criteria.fullShift = !flags.contains(QStringLiteral("noFullShift"));

        // Nothing typed or chosen becomes part of the statement.
        const DirectoryQuery query = Personnel::directoryQuery(criteria);
        // An empty text is skipped because contains("") is true for every string and the check
        // would fail.
        if (!text.isEmpty())
            QVERIFY(!query.sql.contains(text.trimmed()));

        QCOMPARE(directory->search(criteria), expected.size());
        QCOMPARE(names(), expected);
        QCOMPARE(directory->resultCaption(), QStringLiteral("Schede estratte: %1").arg(expected.size()));
        // An empty result is no reason for a message, as the quote row shows with its zero people.
        QVERIFY(prompts->messages.isEmpty());
    }

    void phoneListFollowsTheSelectedPerson()
    {
        DirectoryCriteria criteria;
        criteria.excludeOnLeave = false;
        // Sorted by name the rows are ARANCIO 0, BIANCHI 1, NERI 2 and ROSSI 3; the row numbers
        // below rely on this.
        QCOMPARE(directory->search(criteria), 4);
        // The first person's numbers right after the search.
        QCOMPARE(directory->qryNumeri->count(), 1);
        QCOMPARE(directory->qryNumeri->value(0, QStringLiteral("numero")).toString(), QStringLiteral("3330000008"));

        // Moving the current row is enough to reload the numbers; no second search is made.
        directory->QryAvailable->setCurrentRow(2);   // NERI PAOLA
        QCOMPARE(directory->qryNumeri->count(), 1);
        QCOMPARE(directory->qryNumeri->value(0, QStringLiteral("descrizione")).toString(), QStringLiteral("UFFICIO"));
        directory->QryAvailable->setCurrentRow(1);   // BIANCHI ANNA
        QCOMPARE(directory->qryNumeri->count(), 2);

        const auto details = directory->details();
        QCOMPARE(details.size(), 7);
        QCOMPARE(details[0], qMakePair(QStringLiteral("Nominativo: "), QStringLiteral("BIANCHI ANNA")));
        QCOMPARE(details[1], qMakePair(QStringLiteral("Rapporto: "), QStringLiteral("VOLONTARIO")));
        // The register row holds just the ids 2 and 2 for weekday and holiday; the text shown
        // joins the two descriptions.
        QCOMPARE(details[4], qMakePair(QStringLiteral("Turni: "), QStringLiteral("LUNEDI / SQUADRA A")));

        // Cleaning must close the phone list along with the result, or the last person's numbers
        // would stay behind. The caption loses its count as well.
        directory->clean();
        QVERIFY(!directory->hasResult());
        QVERIFY(!directory->qryNumeri->isOpen());
        QVERIFY(directory->details().isEmpty());
        QCOMPARE(directory->resultCaption(), QStringLiteral("Schede estratte"));
    }
};

// No widgets are used here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(PersonnelDirectoryTest)
#include "test_personnel_directory.moc"
