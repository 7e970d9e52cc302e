#pragma once
// The price of a service (servizi.costo) from the price row of its code, as a
// pure function of its inputs: no rounding, terms added in a fixed order.
#include <QString>
#include <QVariant>
#include <optional>

namespace quadrillo {

// One row of `costo`; a missing row or a NULL column counts 0.
struct PriceParams {
    double costoFisso = 0;
    double costoKm = 0;
    double secondoTrasportato = 0;
    double fermoMacchina = 0;
    double accompagnatore = 0;
    int scontoSoci = 0;   // percent
};

struct PriceInputs {
    int km = 0;                   // NULL km counts 0
    int persons = 0;              // rows of the transported persons
    double oreFermo = 0;          // standby hours ("Fermo ore:")
    bool escort = false;          // `milite` has a value
    bool memberCarried = false;   // some transported person has `socio` other than 0
    bool scontoSoci = false;      // "Sconto Soci" ticked (standby)
    QString cliente;              // 118: only "118 GETTONE" pays per mission
    QVariant stato;               // 118: NULL leaves the price as it is
    // A loaded template whose price is set and not 0 fixes the price (all but 118).
    std::optional<double> templatePrice;
};

// The new price of a service of code `cod`, or nullopt when the price stays
// as it is (codes without a price rule, a 118 mission without an outcome, a
// template that fixes the price).
std::optional<double> CalcolaCosto(int cod, const PriceParams &params, const PriceInputs &inputs);

// "Fermo ore:" read as a decimal number, with a comma or a point; nullopt
// when the text is not a number. An empty text is 0.
std::optional<double> parseOreFermo(const QString &text);

inline const QString Cliente118Gettone = QStringLiteral("118 GETTONE");

} // namespace quadrillo
