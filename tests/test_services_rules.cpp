// The rules of a service record that need no database: the price of each
// service code and the ordered checks of "Registra".
#include "services/Pricing.h"
#include "services/RecordChecks.h"

#include <QtTest>

using namespace quadrillo;

namespace {
using Price = std::optional<double>;

// Fills the inputs that the rows vary through arguments; whatever is not set here keeps its
// PriceInputs default. The member flag goes to memberCarried, which is separate from scontoSoci,
// the input that a standby row sets by hand.
PriceInputs inputs(int km, int persons, bool escort = false, bool member = false)
{
    PriceInputs in;
    in.km = km;
    in.persons = persons;
    in.escort = escort;
    in.memberCarried = member;
    return in;
}

// A finished 118 mission that passes every check.
QVariantMap complete118()
{
    // The checks look fields up by these keys, so a row of orderedChecks spoils the record simply
    // by overwriting entries. The values must pass by themselves, otherwise a row would stop at a
    // check it is not about.
    return {
        {"mezzo", "A1"}, {"centralino", "ROSSI MARIO"}, {"autista", "BIANCHI LUCA"}, {"luogo", "VIA ROMA N. 5"},
        {"luogo_citta", "TRADATE (VA)"}, {"motivo", "MALORE"}, {"cliente", "118 H24"}, {"cs", "VERDI ANNA"},
        {"milite", "GALLI STEFANO"}, {"num118", "12345"}, {"ora_part", "10.00"}, {"stato", "REGOLARE"},
        {"ora_posto", "10.10"}, {"ora_caric", "10.20"}, {"ora_dest", "10.40"}, {"ora_lib", "11.00"},
        {"trasp_a", "GIALLO"}, {"trasp_r", "VERDE"}, {"ora_fine", "11.30"}, {"destinaz", "H. CIVILE"},
        {"destinaz_citta", "VARESE (VA)"}, {"km", 12},
    };
}
} // namespace

// Lets the types serve as QTest columns, which travel as QVariant. The macro specialises a Qt
// template, so these lines have to stay at global scope and cannot move into the namespace above.
Q_DECLARE_METATYPE(PriceParams)
Q_DECLARE_METATYPE(PriceInputs)
Q_DECLARE_METATYPE(Price)

class RulesTest : public QObject {
    Q_OBJECT
private slots:
    // Where several terms add up, the expected price is written as the sum, so a failing row shows
    // its parts. Price() means that no price is computed, which is not the same as Price(0.0), a
    // computed price of zero.
    void price_data()
    {
        QTest::addColumn<int>("cod");
        QTest::addColumn<PriceParams>("params");
        QTest::addColumn<PriceInputs>("in");
        QTest::addColumn<Price>("expected");

        // The expected sums show the order of the six values: fixed part, rate per km, charge per
        // extra person, hourly rate, escort charge, member discount in percent. They are
        // positional, so reordering the fields of PriceParams would change what these rows mean
        // without a compile error.
        const PriceParams p118{60, 0.9, 15, 0, 0, 0};
        // The outcome is a QVariant because the rows tell an empty text from no value at all: the
        // first counts as regular, the second gives no price.
        auto gettone = [](int km, int persons, QVariant stato = QStringLiteral("REGOLARE")) {
            PriceInputs in = inputs(km, persons);
            in.cliente = Cliente118Gettone;
            in.stato = stato;
            return in;
        };
        QTest::newRow("118 km 15: fixed part only") << 1 << p118 << gettone(15, 1) << Price(60.0);
        // Only the km beyond 15 are charged: 20 - 15 = 5 km at 0.9 add 4.5, giving 64.5. The row
        // before it pins the boundary, where 15 km still cost nothing extra.
        QTest::newRow("118 km 20: 5 km over") << 1 << p118 << gettone(20, 1) << Price(60 + 5 * 0.9);
        // The first person is covered by the fixed part, so 3 persons add 2 * 15 = 30 and the
        // price is 94.5.
        QTest::newRow("118 km 20, 3 persons") << 1 << p118 << gettone(20, 3) << Price(60 + 5 * 0.9 + 2 * 15.0);
        QTest::newRow("118 empty outcome counts as regular") << 1 << p118 << gettone(15, 1, QString("")) << Price(60.0);
        QTest::newRow("118 no outcome: price unchanged") << 1 << p118 << gettone(40, 1, QVariant()) << Price();
        QTest::newRow("118 other outcome: price unchanged") << 1 << p118 << gettone(40, 1, "NON TRASPORTATO") << Price();
        // With the GETTONE agreement these 100 km and 2 persons would cost 60 + 76.5 + 15 = 151.5.
        // Under the other agreement the result must be a real zero, not a missing price.
        PriceInputs h24 = gettone(100, 2);
        h24.cliente = QStringLiteral("118 H24");
        QTest::newRow("118 agreement other than GETTONE: 0") << 1 << p118 << h24 << Price(0.0);
        PriceInputs templ = gettone(15, 1);
        templ.templatePrice = 99;
        QTest::newRow("118 ignores a template price") << 1 << p118 << templ << Price(60.0);

        const PriceParams standby{50, 0, 0, 35, 0, 20};
        PriceInputs hours;
        hours.oreFermo = 2.5;
        // The hours are charged on top of the fixed part: 2.5 * 35 = 87.5, and with 50 that makes
        // 137.5.
        QTest::newRow("standby 2.5 hours") << 2 << standby << hours << Price(50 + 2.5 * 35);
        // The discount is taken from the whole price, fixed part included: 20 percent of 137.5 is
        // 27.5, which leaves 110. Changing the object here does not disturb the row above, because
        // QTest copied the value when that row was added.
        hours.scontoSoci = true;
        QTest::newRow("standby 2.5 hours, member discount") << 2 << standby << hours << Price(137.5 - 20 * 137.5 / 100);
        PriceInputs member = inputs(0, 1, false, true);
        QTest::newRow("standby: a member carried gives no discount") << 2 << standby << member << Price(50.0);

        // Unlike the 118 tariff, this rule charges from the first km. With 10 km, 3 persons and an
        // escort the sum is 20 + 5 + 2 * 5 + 10 = 45, and a member carried takes 10 percent off,
        // leaving 40.5.
        const PriceParams transport{20, 0.5, 5, 0, 10, 10};
        QTest::newRow("transport: fixed part") << 3 << transport << inputs(0, 1) << Price(20.0);
        QTest::newRow("transport km 10, escort, 3 persons, one member")
            << 3 << transport << inputs(10, 3, true, true) << Price(45 - 45 * 10 / 100.0);
        QTest::newRow("transport km 10, escort, 3 persons, no member")
            << 3 << transport << inputs(10, 3, true, false) << Price(45.0);
        QTest::newRow("disabled persons' transport: same rule")
            << 6 << transport << inputs(10, 3, true, true) << Price(40.5);
        PriceInputs fixedByTemplate = inputs(10, 3, true, true);
        // A template price above zero wins over the tariff, so nothing is computed and the result
        // is empty. The 118 rows show the opposite: there the template price of 99 is ignored.
        fixedByTemplate.templatePrice = 12.5;
        QTest::newRow("transport: template price kept") << 3 << transport << fixedByTemplate << Price();
        PriceInputs zeroTemplate = inputs(10, 3, true, true);
        // Zero counts as no template price, so the same inputs are computed again and give 40.5.
        zeroTemplate.templatePrice = 0;
        QTest::newRow("transport: template price 0 computes") << 3 << transport << zeroTemplate << Price(40.5);

        const PriceParams ambulance{40, 0.5, 10, 20, 0, 10};
        PriceInputs ambu = inputs(100, 2);
        ambu.oreFermo = 1.5;
        // The terms are 40 fixed, 85 km beyond the first 15 at 0.5 = 42.5, 1.5 hours at 20 = 30,
        // and 10 for the second person, together 122.5. With a member, 10 percent or 12.25 comes
        // off.
        QTest::newRow("ambulance 5: km over 15, hours, 2 persons")
            << 5 << ambulance << ambu << Price(40 + 85 * 0.5 + 1.5 * 20 + 10.0);
        ambu.memberCarried = true;
        QTest::newRow("ambulance 5 with a member") << 5 << ambulance << ambu << Price(122.5 - 122.5 * 10 / 100);
        QTest::newRow("ambulance 5 km 15: no km term") << 5 << ambulance << inputs(15, 1) << Price(40.0);
        // Code 7 takes the same tariff but drops the distance: 100 km add nothing, and only the
        // second person raises 40 to 50.
        QTest::newRow("ambulance 7 km 100: no km term") << 7 << ambulance << inputs(100, 2) << Price(40 + 10.0);

        // The two 99s and the 50 percent discount must have no effect. The row passes 3 persons
        // and a member on purpose, so that either one slipping into the sum would move the result
        // away from 45.
        const PriceParams special{30, 0.5, 99, 99, 10, 50};
        QTest::newRow("special: km and escort only")
            << 9 << special << inputs(10, 3, true, true) << Price(30 + 5 + 10.0);

        QTest::newRow("doctor car: no price") << 4 << transport << inputs(10, 1) << Price();
        QTest::newRow("night doctor: no price") << 8 << transport << inputs(10, 1) << Price();
        // A default PriceParams stands for a tariff that was not found. Distance, persons, escort
        // and member are all given, yet the result is a computed zero and not an empty price.
        QTest::newRow("no price row: 0") << 3 << PriceParams{} << inputs(50, 4, true, true) << Price(0.0);
    }

    void price()
    {
        QFETCH(int, cod);
        QFETCH(PriceParams, params);
        QFETCH(PriceInputs, in);
        QFETCH(Price, expected);
        const Price got = CalcolaCosto(cod, params, in);
        // Presence is compared first. QCOMPARE returns from the test when it fails, so the
        // dereference below is reached only when both sides hold a value.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*got, *expected);   // exact: no rounding anywhere
    }

    void oreFermo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Price>("expected");
        QTest::newRow("decimal comma") << "2,5" << Price(2.5);
        QTest::newRow("decimal point") << "2.5" << Price(2.5);
        QTest::newRow("whole") << "3" << Price(3.0);
        // Empty text means zero hours, while text that is no number gives no value, so a caller
        // can tell a blank box from a typing error.
        QTest::newRow("empty") << "" << Price(0.0);
        QTest::newRow("not a number") << "due" << Price();
    }

    void oreFermo()
    {
        QFETCH(QString, text);
        QFETCH(Price, expected);
        // The optionals are compared whole, so an empty result equals only an empty expectation
        // and never 0.0.
        QCOMPARE(parseOreFermo(text), expected);
    }

    // A row names the service code, the fields to overwrite in the complete record, the number of
    // persons, and the check expected to stop it with its message. Number 0 means that nothing may
    // fail.
    void orderedChecks_data()
    {
        QTest::addColumn<int>("cod");
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<int>("persons");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");

        const QString crew = "Attenzione!\r\nEquipaggio non completo, manca ";
        const QString times = "Attenzione!\r\nNon sono stati inseriti degli orari: ";
        // The driver is missing too, which is check 3 by itself. Expecting 1 proves that the
        // checks run in order and that only the first failure is reported.
        QTest::newRow("1 vehicle") << 1 << QVariantMap{{"mezzo", QVariant()}, {"autista", QVariant()}} << 1 << 1
                                   << "Attenzione!\r\nNessun mezzo selezionato";
        // An empty text counts as missing just as a null value does; the dispatch colour row
        // relies on the same rule.
        QTest::newRow("2 dispatcher") << 1 << QVariantMap{{"centralino", ""}, {"autista", QVariant()}} << 1 << 2
                                      << crew + "il centralino";
        QTest::newRow("3 driver") << 1 << QVariantMap{{"autista", QVariant()}} << 1 << 3 << crew + "l'autista";
        QTest::newRow("4 place town") << 1 << QVariantMap{{"luogo_citta", QVariant()}} << 1 << 4
                                      << "Attenzione!\r\nDati partenza mancanti o incompleti";
        QTest::newRow("5 reason") << 1 << QVariantMap{{"motivo", QVariant()}} << 1 << 5
                                  << "Attenzione!\r\nMotivo invio/tipo di evento non specificato";
        QTest::newRow("6 client") << 1 << QVariantMap{{"cliente", QVariant()}} << 1 << 6
                                  << "Attenzione!\r\nCliente/Convenzione non inseriti";
        QTest::newRow("7 crew leader") << 1 << QVariantMap{{"cs", QVariant()}} << 1 << 7 << crew + "il Capo Servizio";
        QTest::newRow("8 rescuer") << 4 << QVariantMap{{"milite", QVariant()}} << 0 << 8
                                   << crew + "il Milite/Soccorritore";
        QTest::newRow("9 mission number") << 1 << QVariantMap{{"num118", QVariant()}} << 1 << 9
                                          << "Attenzione!\r\nNumero di missione 118 mancante";
        QTest::newRow("10 departure") << 1 << QVariantMap{{"ora_part", QVariant()}} << 1 << 10 << times + "Ora in partenza";
        QTest::newRow("11 outcome") << 1 << QVariantMap{{"stato", QVariant()}} << 1 << 11
                                    << "Inserire un esito per la missione";
        QTest::newRow("12 on scene") << 1 << QVariantMap{{"ora_posto", QVariant()}} << 1 << 12 << times + "Ora in posto";
        QTest::newRow("13 loaded") << 1 << QVariantMap{{"ora_caric", QVariant()}} << 1 << 13 << times + "Ora caricato";
        QTest::newRow("14 at destination") << 1 << QVariantMap{{"ora_dest", QVariant()}} << 1 << 14
                                           << times + "Ora in attesa";
        QTest::newRow("15 free") << 1 << QVariantMap{{"ora_lib", QVariant()}} << 1 << 15 << times + "Ora in libero";
        QTest::newRow("16 dispatch colour") << 1 << QVariantMap{{"trasp_a", ""}} << 1 << 16
                                            << "Attenzione!\r\nNon è stato inserito il Codice Invio.";
        QTest::newRow("17 transport colour") << 1 << QVariantMap{{"trasp_r", QVariant()}} << 1 << 17
                                             << "Attenzione!\r\nNon è stato inserito il Codice Trasporto.";
        QTest::newRow("18 end") << 2 << QVariantMap{{"ora_fine", QVariant()}} << 0 << 18 << times + "Ora di fine";
        QTest::newRow("19 destination") << 3 << QVariantMap{{"destinaz_citta", QVariant()}} << 1 << 19
                                        << "Attenzione!\r\nDati destinazione mancanti o incompleti";
        QTest::newRow("20 km") << 1 << QVariantMap{{"km", QVariant()}} << 1 << 20 << "Attenzione!\r\nKM mancanti";
        // The record is complete here; what is missing is the person, which is passed as a count
        // and not as a field.
        QTest::newRow("22 transported person") << 5 << QVariantMap{} << 0 << 22
                                               << "Inserire i dati della persona trasportata.";
        // What does not apply is not asked.
        QTest::newRow("interrupted: no on-scene time needed")
            << 1 << QVariantMap{{"stato", "INTERROTTA"}, {"ora_posto", QVariant()}, {"trasp_r", QVariant()},
                                {"ora_caric", QVariant()}, {"ora_dest", QVariant()}, {"destinaz", QVariant()}}
            << 0 << 0 << "";
        QTest::newRow("standby: neither destination nor person")
            << 2 << QVariantMap{{"destinaz", QVariant()}, {"cs", QVariant()}, {"num118", QVariant()}} << 0 << 0 << "";
        QTest::newRow("special transport: no person needed") << 9 << QVariantMap{} << 0 << 0 << "";
        QTest::newRow("doctor car without a destination") << 4 << QVariantMap{{"destinaz", QVariant()}} << 0 << 0 << "";
    }

    void orderedChecks()
    {
        QFETCH(int, cod);
        QFETCH(QVariantMap, changes);
        QFETCH(int, persons);
        QFETCH(int, number);
        QFETCH(QString, message);
        // Every row starts from a fresh complete record. A null QVariant in the changes replaces
        // the value under its key, so the field then reads as missing.
        QVariantMap record = complete118();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            record.insert(it.key(), it.value());
        int questions = 0;
        // The field reader and the question callback are passed in, which is why these rules can
        // run without a window or a database. The callback answers yes, but it must not be called
        // here, because the km value is either 12 or missing.
        const auto failed = firstFailingCheck([&](const QString &f) { return record.value(f); }, cod, persons,
                                              [&](const QString &) { ++questions; return true; });
        QCOMPARE(questions, 0);
        if (number == 0) {
            // If a check fails against expectation, its message is printed, which names the check
            // that got in the way.
            QVERIFY2(!failed, failed ? qPrintable(failed->message) : "");
            return;
        }
        QVERIFY(failed);
        QCOMPARE(failed->number, number);
        QCOMPARE(failed->message, message);
        QVERIFY(!failed->question);
    }

    // Zero km is a value, so check 20 for missing km passes and check 21 asks the operator
    // instead. This test takes both answers.
    void kmZeroAsks()
    {
        QVariantMap record = complete118();
        record.insert("km", 0);
        const QString question = "Attenzione!\r\nIl valore dei KM percorsi e uguale a zero, continuare?";
        QStringList asked;
        auto field = [&](const QString &f) { return record.value(f); };
        // Answering no turns the question into the failing check: the result carries number 21 and
        // is marked as a question, which the plain failures above are not.
        const auto refused = firstFailingCheck(field, 1, 1, [&](const QString &q) { asked << q; return false; });
        QVERIFY(refused);
        QCOMPARE(refused->number, 21);
        QVERIFY(refused->question);
        QCOMPARE(asked, QStringList{question});
        // Yes goes on to the last check.
        const auto next = firstFailingCheck(field, 1, 0, [&](const QString &q) { asked << q; return true; });
        QVERIFY(next);
        // With yes the checks continue, and having no person stops them at 22. The list of
        // questions has grown to two, one from each call.
        QCOMPARE(next->number, 22);
        QCOMPARE(asked.size(), 2);
    }
};

// The guiless main creates no GUI application, which is enough because no widget is used.
QTEST_GUILESS_MAIN(RulesTest)
#include "test_services_rules.moc"
