// Fills quadrillo_5 with a realistic register of N services (default one
// million) with transported persons, vehicles, availability periods, crews,
// personnel and attendance, reproducibly (fixed seed). It recreates the
// database first: point it only at a server kept for benchmarks.
//   quadrillo-bench-generate --host H --port P --user U --services N --schema DIR
// The server password is read from QUADRILLO_DB_PASSWORD.
#include "data/Errors.h"
#include "data/ScriptRunner.h"
#include "data/ServerOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <random>

using namespace quadrillo;

namespace {
// Builds the rows as SQL text from random draws and sends them as multi-row INSERTs over one
// connection. main() recreates the schema, loads demo.sql and hands over to Generator::run(),
// which fills the tables in a fixed order: the staff names and vehicle codes collected first are
// what shifts, attendance and services draw from later. One random engine feeds every step, so
// adding, removing or moving a single draw changes all rows after it for the same seed. Dates are
// counted back from the current day, so they shift with the day of the run.
QTextStream out(stdout);

// Holds what the steps share: the connection, the random engine and the names and vehicle codes
// already written. An instance is meant for one run(), since a second would append to the lists
// and write the same ids again.
class Generator {
public:
    Generator(QSqlDatabase db, quint32 seed) : m_db(db), m_rng(seed) {}

    void run(int services);

private:
    // Gives 0 to n - 1, so n must be at least 1; the lists of names and vehicles have to be filled
    // before their size is used here. The standard fixes the engine's sequence but not the
    // distribution's, so another standard library may give other rows for the same seed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    // Takes the array by reference to learn its length, so a list can grow without a count to
    // update. An entry written twice is drawn twice as often.
    template <size_t N> const char *pick(const char *const (&list)[N]) { return list[pick(int(N))]; }
    // Doubles backslashes and apostrophes for a MySQL string literal: H. SANT'ANNA becomes 'H.
    // SANT''ANNA'.
    static QString quoted(const QString &text)
    {
        QString escaped = text;
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
        return u'\'' + escaped + u'\'';
    }
    static QString quotedOrNull(const QString &text) { return text.isEmpty() ? QStringLiteral("NULL") : quoted(text); }
    // Turns minutes since midnight into a quoted "HH.MM" and wraps after a day: 1519 gives 25 % 24
    // = 1 hour and 19 minutes, so '01.19'.
    static QString time(int minutes) { return quoted(QStringLiteral("%1.%2").arg(minutes / 60 % 24, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'))); }

    // Sends "INSERT INTO head VALUES" with the collected rows in batches.
    void flush(const QString &head, QStringList &rows, bool force = false)
    {
        // An empty list is left alone because VALUES without rows is a syntax error. Below 2000
        // rows nothing is sent unless forced, so each caller must end with a forced flush or lose
        // its last rows.
        if (rows.isEmpty() || (!force && rows.size() < 2000))
            return;
        exec(head + rows.join(u','));
        rows.clear();
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        // A batch can hold 2000 rows, so the error keeps just the start of the statement.
        if (!q.exec(sql))
            throw DbError(q.lastError().text(), sql.left(300));
    }

    void personnel(int count);
    void fleet(int days);
    void attendance(int days);
    void register_(int services);

    QSqlDatabase m_db;
    std::mt19937 m_rng;
    // The name at index i belongs to the person with matricola i + 100; attendance() relies on
    // this.
    QStringList m_names;
    QStringList m_vehicles;
};

// The lists below are drawn from with pick(), except kAgreements and kClients118, which are
// indexed directly.
const char *const kSurnames[] = {"ROSSI", "BIANCHI", "VERDI", "COLOMBO", "FERRARI", "RUSSO", "ROMANO", "GALLI",
                                 "CONTI", "MARINO", "COSTA", "FONTANA", "RICCI", "BRUNO", "MORETTI", "BARBIERI",
                                 "LOMBARDI", "GRECO", "MANCINI", "VILLA", "SALA", "RIVA", "CATTANEO", "MOLTENI"};
const char *const kNames[] = {"MARIO", "LUCA", "ANNA", "GIULIA", "PAOLO", "SARA", "MARCO", "ELENA", "ANDREA",
                              "CHIARA", "DAVIDE", "LAURA", "FRANCESCO", "MARTA", "STEFANO", "SILVIA"};
const char *const kTowns[] = {"TRADATE (VA)", "SARONNO (VA)", "VARESE (VA)", "GALLARATE (VA)", "CASTELLANZA (VA)",
                              "VENEGONO (VA)", "CARONNO (VA)", "LOCATE (VA)"};
const char *const kStreets[] = {"VIA ROMA", "VIA MANZONI", "VIA GARIBALDI", "CORSO MATTEOTTI", "VIA DANTE",
                                "PIAZZA LIBERTA", "VIA MAZZINI", "VIA VERDI", "VIA CAVOUR", "VIALE EUROPA"};
const char *const kReasons[] = {"MALORE", "CADUTA", "INCIDENTE STRADALE", "DIFFICOLTA RESPIRATORIA",
                                "DOLORE TORACICO", "INTOSSICAZIONE", "TRAUMA", "DIALISI", "VISITA",
                                "DIMISSIONE"};
// The repeats set the odds: VERDE and GIALLO come up 2 times in 7, the other colours once in 7.
const char *const kColours[] = {"BIANCO", "VERDE", "VERDE", "GIALLO", "GIALLO", "ROSSO", "NERO"};
// REGOLARE fills three of the six places, so about half of the services end that way.
const char *const kOutcomes[] = {"REGOLARE", "REGOLARE", "REGOLARE", "NON TRASPORTATO", "RIFIUTA TRASPORTO",
                                 "INTERROTTA"};
const char *const kHospitals[] = {"H. CIVILE", "H. SANT'ANNA", "H. SARONNO", "H. TRADATE"};
// fleet() indexes this with v % 4 and register_() draws 0 to 3 for kClients118, so neither list
// may have fewer than four entries.
const char *const kAgreements[] = {"H24", "H16", "AGG", "EST"};
const char *const kClients118[] = {"118 H24", "118 H16", "118 AGGIUNTIVA", "118 GETTONE"};

void Generator::personnel(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        // The number at the end keeps names unique although surname and first name repeat, as in
        // "ROSSI MARIO 100".
        const QString name = QStringLiteral("%1 %2 %3").arg(QLatin1String(pick(kSurnames)), QLatin1String(pick(kNames))).arg(i + 100);
        m_names << name;
        // One person in five gets a DAE code, the others the text 0. Each arg() fills the lowest
        // marker still open, so the calls must follow the order of the markers.
        rows << QStringLiteral("(%1, %2, %3, '%4', %5, 1, 0, 0, 'M', '120', 'SEDE', 1, 1)")
                    .arg(i + 100).arg(i + 100).arg(quoted(name))
                    .arg(pick(5) == 0 ? QStringLiteral("DAE-%1").arg(i) : QStringLiteral("0"))
                    .arg(pick(2));
    }
    // Sent as a single INSERT without flush(), which suits the 200 people run() asks for; count
    // must be at least 1.
    exec(QStringLiteral("INSERT INTO personale (id_volontario, matricola, nominativo, dae, ecg, servizio, aspett, dimiss, "
                        "sesso, tipo_cert, sede, id_qualifica, id_autista) VALUES ") + rows.join(u','));
}

void Generator::fleet(int days)
{
    QStringList park;
    // Writes 30 vehicles, B1 to B30 with ids 100 to 129, but only the first ten get shifts here
    // and services in register_().
    for (int i = 0; i < 30; ++i) {
        const QString code = QStringLiteral("B%1").arg(i + 1);
        m_vehicles << code;
        park << QStringLiteral("(%1, '%2', 'AMBULANZA', 'FURGONE', 'XX%3YY', '2018-01-01', '34000%4', 0)")
                    .arg(i + 100).arg(code).arg(i + 100).arg(i + 10000);
    }
    exec(QStringLiteral("INSERT INTO park (id, cod_auto, tipo, modello, targa, immatric, telefono, dismessa) VALUES ") + park.join(u','));

    // Two shifts a day for ten vehicles over the years, crews with them; the
    // last shift of each vehicle is still open.
    QStringList periods, crews;
    const QDate first = QDate::currentDate().addDays(-days);
    // The period and its crew row share this id, which is why both lists are filled in the same
    // pass.
    int id = 1;
    for (int day = 0; day < days; ++day) {
        for (int shift = 0; shift < 2; ++shift) {
            for (int v = 0; v < 10; ++v) {
                // The last day of the loop is yesterday, so the open shifts are those that began
                // yesterday at 19.
                const bool open = day == days - 1 && shift == 1;
                // Start and end bring their own quotes because an open end must be a bare NULL,
                // not the text 'NULL'.
                const QString start = QStringLiteral("'%1 %2:00:00'").arg(first.addDays(day).toString(Qt::ISODate)).arg(shift ? 19 : 7);
                // Adding shift to the day carries the night shift over midnight: shift 0 runs from
                // 7 to 19 of the same day, shift 1 from 19 to 7 of the next.
                const QString end = open ? QStringLiteral("NULL")
                                         : QStringLiteral("'%1 %2:00:00'").arg(first.addDays(day + shift).toString(Qt::ISODate)).arg(shift ? 7 : 19);
                periods << QStringLiteral("(%1, %2, %3, '118', '%4', '%5', %6, '%7', 'SEDE')")
                               .arg(id).arg(start, end, QLatin1String(kAgreements[v % 4]), m_vehicles[v])
                               .arg(open ? QStringLiteral("NULL") : QStringLiteral("'FINE TURNO'"))
                               .arg(open ? QStringLiteral("LIBERO") : QStringLiteral("STACCATO"));
                // The four names are drawn independently, so one person can hold two places in a
                // crew.
                crews << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7)")
                             .arg(id).arg(quoted(m_names[pick(m_names.size())]), quoted(m_names[pick(m_names.size())]),
                                          quoted(m_names[pick(m_names.size())]), quoted(m_names[pick(m_names.size())]), start, end);
                ++id;
                flush(QStringLiteral("INSERT INTO orari_disponibilita_mezzi (id_orari, inizio, fine, tipo, convenzione, mezzo, "
                                     "motivo_stacco, stato, posizione) VALUES "), periods);
                flush(QStringLiteral("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, centralino, "
                                     "inizio, fine) VALUES "), crews);
            }
        }
    }
    // For 1095 days there are 21900 periods: ten full batches went out in the loop and the last
    // 1900 rows of each table go here.
    flush(QStringLiteral("INSERT INTO orari_disponibilita_mezzi (id_orari, inizio, fine, tipo, convenzione, mezzo, "
                         "motivo_stacco, stato, posizione) VALUES "), periods, true);
    flush(QStringLiteral("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, centralino, "
                         "inizio, fine) VALUES "), crews, true);
}

void Generator::attendance(int days)
{
    QStringList rows;
    const QDate first = QDate::currentDate().addDays(-days);
    for (int day = 0; day < days; ++day) {
        for (int k = 0; k < 12; ++k) {
            // Matches the matricola values 100 and up that personnel() gave out.
            const int who = 100 + pick(m_names.size());
            const bool open = day == days - 1;
            // Arrivals fall between 6:00 and 17:59, always before the fixed exit at 23:00.
            const QString in = QStringLiteral("'%1 %2:%3:00'").arg(first.addDays(day).toString(Qt::ISODate)).arg(6 + k).arg(pick(60), 2, 10, QLatin1Char('0'));
            // On the last day the first ten of the twelve entries have no exit yet, so those
            // people count as present.
            rows << QStringLiteral("(%1, %2, %3)").arg(who).arg(in)
                        .arg(open && k < 10 ? QStringLiteral("NULL")
                                            : QStringLiteral("'%1 23:00:00'").arg(first.addDays(day).toString(Qt::ISODate)));
            flush(QStringLiteral("INSERT INTO orari_presenza_personale (matricola, ingresso, uscita) VALUES "), rows);
        }
    }
    flush(QStringLiteral("INSERT INTO orari_presenza_personale (matricola, ingresso, uscita) VALUES "), rows, true);
}

void Generator::register_(int services)
{
    QStringList rows, persons;
    // The values built in the loop must follow the order of these columns, as nothing else ties
    // them together.
    const QString serviceHead = QStringLiteral(
        "INSERT INTO servizi (id_servizio, num, tipo, cliente, num118, stato, luogo, luogo_citta, motivo, destinaz, "
        "destinaz_citta, cs, autista, milite, milite2, centralino, ora_posto, ora_caric, ora_dest, ora_lib, km, mezzo, "
        "trasp_a, trasp_r, data_serv, ora_serv, ora_part, ora_rientro, ora_fine, deleted, costo, pagato, dae, msa, "
        "msaonb, eli, vvf, poliz, vnote, msb, luogo_partenza) VALUES ");
    const QString personHead = QStringLiteral(
        "INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, cap, paese, datan, socio, luogon) VALUES ");
    const QDate first = QDate::currentDate().addDays(-3650);
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= services; ++n) {
        // Spreads the services evenly over 3650 days in id order, the last one falling on today.
        // The product is taken in 64 bits because 1000000 * 3650 is beyond a 32-bit int.
        const QDate date = first.addDays(qint64(n) * 3650 / services);
        const int kind = pick(10);   // 6 of 10 are 118 missions
        const bool is118 = kind < 6;
        // The minute of the day from which all times of the service are counted, up to 80 minutes
        // later. They can pass midnight while data_serv stays: a start of 1430 (23.50) puts
        // ora_posto at '00.02'.
        const int start = pick(24 * 60);
        // Fills cs, autista, milite, milite2 and centralino in that order; milite2 is left NULL.
        const QString crew = QStringLiteral("%1, %2, %3, %4, %5")
                                 .arg(quoted(m_names[pick(m_names.size())]), quoted(m_names[pick(m_names.size())]),
                                      quoted(m_names[pick(m_names.size())]), QStringLiteral("NULL"),
                                      quoted(m_names[pick(m_names.size())]));
        const int agreement = pick(4);
        const QString type = is118 ? QStringLiteral("118")
                                   : QLatin1String(kind == 6 ? "TRASPORTO" : kind == 7 ? "STAZIONAMENTO" : kind == 8 ? "AUTOMEDICA" : "TRASPORTO DISABILI");
        const QString client = is118 ? QLatin1String(kClients118[agreement]) : QStringLiteral("PRIVATO");
        const bool deleted = pick(200) == 0;
        // The row is joined from four pieces, the crew being the second. Each numbers its markers
        // from %1 and is filled before the joining, so a marker of one piece cannot take a value
        // meant for another. Number and id are both n. num118 is padded to seven digits, 123
        // giving '0000123', and starts over after a million. Services of type 118 have a NULL
        // cost, the others 40 to 139.
        rows << QStringLiteral("(%1, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, ")
                    .arg(n)
                    .arg(quoted(type), quoted(client),
                         is118 ? quoted(QStringLiteral("%1").arg(n % 1000000, 7, 10, QLatin1Char('0'))) : QStringLiteral("NULL"),
                         quoted(QLatin1String(pick(kOutcomes))),
                         quoted(QStringLiteral("%1 %2").arg(QLatin1String(pick(kStreets))).arg(1 + pick(120))),
                         quoted(QLatin1String(pick(kTowns))), quoted(QLatin1String(pick(kReasons))),
                         quoted(QLatin1String(pick(kHospitals))), quoted(QLatin1String(pick(kTowns))))
              + crew + QStringLiteral(", %1, %2, %3, %4, %5, '%6', %7, %8, '%9', ")
                           .arg(time(start + 12), time(start + 30), time(start + 45), time(start + 60))
                           .arg(5 + pick(60))
                           .arg(m_vehicles[pick(10)])
                           .arg(quoted(QLatin1String(pick(kColours))), quoted(QLatin1String(pick(kColours))))
                           .arg(date.toString(Qt::ISODate))
              + QStringLiteral("%1, %2, %3, %4, %5, %6, 0, 'False', 'False', 'False', 'False', 'False', 'False', 'False', "
                               "'False', 'SEDE')")
                    .arg(time(start), time(start + 3), time(start + 65), time(start + 80))
                    .arg(deleted ? 1 : 0)
                    .arg(is118 ? QStringLiteral("NULL") : QString::number(40 + pick(100)));
        // Eight in ten 118 missions carry one person, the rest none; other services carry one, and
        // one in five a second. That makes about 0.96 persons per service.
        const int carried = is118 ? (pick(10) < 8 ? 1 : 0) : 1 + (pick(5) == 0);
        // Days of birth stop at 28, so each drawn date exists in whatever month comes up.
        for (int p = 0; p < carried; ++p)
            persons << QStringLiteral("(%1, %1, %2, %3, 21049, %4, '%5', %6, 'VARESE')")
                           .arg(n)
                           .arg(quoted(QStringLiteral("%1 %2").arg(QLatin1String(pick(kSurnames)), QLatin1String(pick(kNames)))),
                                quoted(QStringLiteral("%1 %2").arg(QLatin1String(pick(kStreets))).arg(1 + pick(80))),
                                quoted(QStringLiteral("TRADATE")),
                                QDate(1930 + pick(90), 1 + pick(12), 1 + pick(28)).toString(Qt::ISODate))
                           .arg(pick(10) == 0 ? 1 : 0);
        // The two lists fill at different speeds, so each reaches its batch size on its own.
        flush(serviceHead, rows);
        flush(personHead, persons);
        if (n % 100000 == 0)
            out << "  " << n << " servizi (" << clock.elapsed() / 1000 << " s)" << Qt::endl;
    }
    flush(serviceHead, rows, true);
    flush(personHead, persons, true);
    // The ids were written explicitly, so the counter is moved to the last number used.
    exec(QStringLiteral("UPDATE sequence SET id = %1").arg(services));
}

void Generator::run(int services)
{
    exec(QStringLiteral("SET @quadrillo_bulk_load = 1"));   // no change counters bumped row by row
    // Lets InnoDB put off uniqueness checks on secondary indexes, so the generated rows must hold
    // no duplicates. Like the flag above it belongs to the session and reaches only statements
    // sent over m_db.
    exec(QStringLiteral("SET unique_checks=0"));
    // The order matters: fleet() and attendance() draw from the names stored here, and register_()
    // needs the vehicles as well.
    personnel(200);
    fleet(3 * 365);
    attendance(3 * 365);
    register_(services);
    exec(QStringLiteral("SET unique_checks=1"));
    // Refreshes the index statistics after the mass insert, so that the optimizer plans queries by
    // the new table sizes.
    exec(QStringLiteral("ANALYZE TABLE servizi, trasport, orari_disponibilita_mezzi, orari_disponibilita_equipaggio, "
                        "orari_presenza_personale, personale"));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption services(QStringLiteral("services"), QStringLiteral("Number of services."), QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("seed"), QStringLiteral("20261215"));
    const QCommandLineOption schema(QStringLiteral("schema"), QStringLiteral("Folder of database.sql and demo.sql."), QStringLiteral("dir"));
    const ConnectionSettings server = ServerOptions().process(options, {services, seed, schema}, app);

    // Runs from before the schema is created, so the seconds printed at the end include that and
    // the demo data.
    QElapsedTimer clock;
    clock.start();
    try {
        QSqlDatabase db = ServerOptions::open(server);
        const QString dir = options.value(schema);
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS quadrillo_5"));
        runSqlScript(db, creationScript(QStringLiteral("quadrillo_5"), readScriptFile(dir + QStringLiteral("/database.sql"))));
        runSqlScript(db, readScriptFile(dir + QStringLiteral("/demo.sql")));
        // Text that is no number reads as 0: the seed becomes 0, or no services are written while
        // staff, shifts and attendance still are.
        Generator(db, options.value(seed).toUInt()).run(options.value(services).toInt());
    } catch (const Error &e) {
        out << "Errore: " << e.message() << Qt::endl;
        return 1;
    }
    out << "Registro generato: " << options.value(services) << " servizi in " << clock.elapsed() / 1000.0 << " s" << Qt::endl;
    return 0;
}
