/*
 * Works out a service's price from its code, one price row and the inputs, starting from the fixed
 * cost and adding the charges that code knows. The result has two distinct forms: a number,
 * possibly 0, is the new price, while nullopt tells the caller to keep the present one. Codes that
 * leave the switch with break still pass the template test at the end; code 1 returns before it.
 */
#include "services/Pricing.h"

#include <QLocale>

namespace quadrillo {

namespace {
double memberDiscount(double price, const PriceParams &p, const PriceInputs &in)
{
    if (!in.memberCarried)
        return price;
    // Taken off the whole sum, extra persons included: 100 with 20 percent gives 80.
    return price - price * p.scontoSoci / 100;
}

double extraPersons(const PriceParams &p, const PriceInputs &in)
{
    // The first person is covered by the base price: three persons add two surcharges, none or one
    // adds nothing.
    return in.persons > 1 ? (in.persons - 1) * p.secondoTrasportato : 0;
}
} // namespace

std::optional<double> CalcolaCosto(int cod, const PriceParams &p, const PriceInputs &in)
{
    double price = 0;
    switch (cod) {
    case 1: {
        if (in.cliente != Cliente118Gettone)
            return 0.0;
        if (in.stato.isNull())
            return std::nullopt;
        const QString stato = in.stato.toString();
        // An empty but non-NULL outcome is priced like "REGOLARE".
        if (stato != QLatin1String("REGOLARE") && !stato.isEmpty())
            return std::nullopt;
        price = p.costoFisso;
        // The first 15 km are included: 20 km charge 5, exactly 15 charge nothing.
        if (in.km > 15)
            price += (in.km - 15) * p.costoKm;
        price += extraPersons(p, in);
        return price;   // a template never fixes the price of a 118 mission
    }
    case 2:
        price = p.costoFisso;
        if (in.oreFermo != 0)
            price += in.oreFermo * p.fermoMacchina;
        if (in.scontoSoci)
            price = price - p.scontoSoci * price / 100;
        break;
    case 3:
    case 6:
        price = p.costoFisso;
        if (in.km > 0)
            price += in.km * p.costoKm;
        if (in.escort)
            price += p.accompagnatore;
        price += extraPersons(p, in);
        price = memberDiscount(price, p, in);
        break;
    case 5:
    case 7:
        price = p.costoFisso;
        // Code 7 shares this branch but has no charge for distance.
        if (cod == 5 && in.km > 15)
            price += (in.km - 15) * p.costoKm;
        if (in.oreFermo != 0)
            price += in.oreFermo * p.fermoMacchina;
        price += extraPersons(p, in);
        price = memberDiscount(price, p, in);
        break;
    case 9:
        price = p.costoFisso;
        if (in.km > 0)
            price += in.km * p.costoKm;
        if (in.escort)
            price += p.accompagnatore;
        break;
    default:
        return std::nullopt;   // doctor car, night doctor: no price
    }
    // A template price of 0 counts as no template price, so the computed one stands.
    if (in.templatePrice && *in.templatePrice != 0)
        return std::nullopt;
    return price;
}

std::optional<double> parseOreFermo(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // With the comma turned into a point, "1,5" reads as 1.5, but "1.234,5" becomes "1.234.5" and
    // is rejected.
    t.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace quadrillo
