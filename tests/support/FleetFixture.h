#pragma once
// What the fleet tests share: the demo register with the data module open,
// and rows written as another desk would write them.
#include "data/DataSet.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

namespace quadrillo::test {

// The shared desk on the demo register, with the live vehicle list open.
struct FleetFixture : Desk {
    void setUp()
    {
        recreateDatabase(true);
        startDesk();
        mod->qryMezziActive->open();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
    }
    void tearDown() { stopDesk(); }
};

inline int lastId(const QString &table, const QString &key)
{
    return scalarOnOtherDesk(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt();
}

// An operational period started an hour ago (or at `inizio`, SQL).
inline int insertPeriod(const QString &mezzo, const QString &tipo = QStringLiteral("118"),
                        const QString &stato = QStringLiteral("LIBERO"),
                        const QString &inizio = QStringLiteral("NOW() - INTERVAL 1 HOUR"))
{
    execOnOtherDesk({QStringLiteral("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                                    "VALUES (%1, '%2', 'EST', '%3', '%4', 'SEDE')")
                         .arg(inizio, tipo, mezzo, stato)});
    return lastId(QStringLiteral("orari_disponibilita_mezzi"), QStringLiteral("id_orari"));
}

inline int clockIn(int matricola)
{
    execOnOtherDesk({QStringLiteral("INSERT INTO orari_presenza_personale (matricola, ingresso) "
                                    "VALUES (%1, NOW() - INTERVAL 2 HOUR)").arg(matricola)});
    return lastId(QStringLiteral("orari_presenza_personale"), QStringLiteral("id_presenza"));
}

// An active crew; empty names stay NULL.
inline int insertCrew(int idOrari, const QString &autista, const QString &cs = {}, const QString &milite = {},
                      const QString &dae = {})
{
    auto value = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NULL") : u'\'' + v + u'\''; };
    execOnOtherDesk({QStringLiteral("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, m_dae, inizio) "
                                    "VALUES (%1, %2, %3, %4, %5, NOW() - INTERVAL 1 HOUR)")
                         .arg(idOrari)
                         .arg(value(autista), value(cs), value(milite), value(dae))});
    return lastId(QStringLiteral("orari_disponibilita_equipaggio"), QStringLiteral("id_equipaggio"));
}

inline QString one(const QString &sql)
{
    const QVariant v = scalarOnOtherDesk(sql);
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

} // namespace quadrillo::test
