/*
 * Decides what a dashboard cell shows, as plain values without fonts or widgets.
 * dashboardColumns() gives a grid's fixed columns; for one of them and one row, cellLook() reads
 * the field, turns it into text with cellText(), then lets the grid's own rules swap in a picture,
 * a hint or a text style. The word lists and index functions turn stored words into picture
 * numbers, and -1 from them leaves the cell as text. Nothing is kept between calls except constant
 * tables built at first use.
 */
#include "shell/DashboardRules.h"

#include "data/Formats.h"
#include "data/Utils.h"

#include <QDate>
#include <QDateTime>

namespace quadrillo {

namespace {
DashboardColumn col(const char *field, const char *title, bool centred = false, Background background = Background::None,
           bool stretch = false)
{
    return {QLatin1String(field), QString::fromUtf8(title), centred, background, stretch};
}

// A column whose title says little on its own, with the words a screen
// reader says for it.
DashboardColumn spoken(DashboardColumn column, const char *words)
{
    column.spoken = QString::fromUtf8(words);
    return column;
}

// The services columns drawn as a flag picture. serviceHint() has a meaning for these same eight
// fields; a flag added here without one there would have a picture for "True" but no hint and no
// word. The order plays no part, as the list is only searched.
const QStringList &flagColumns()
{
    static const QStringList flags = {QStringLiteral("vvf"), QStringLiteral("vnote"), QStringLiteral("eli"),
                                      QStringLiteral("poliz"), QStringLiteral("msb"), QStringLiteral("msa"),
                                      QStringLiteral("dae"), QStringLiteral("msaonb")};
    return flags;
}
} // namespace

const QList<DashboardColumn> &dashboardColumns(DashboardGrid grid)
{
    // The three tables are built at the first call, whichever grid it asks for, and callers get
    // references that stay valid until the program ends.
    static const QList<DashboardColumn> personale = {
        col("matricola", "Matr.", true, Background::MoneyGreen),
        spoken(col("tipo_cert", "__"), "Certificato"),
        col("ingresso", "Ingresso"),
        col("nominativo", "Nominativo", false, Background::None, true),
        col("sede", "Sede"),
        col("posizione", "Posizione"),
    };
    static const QList<DashboardColumn> mezzi = {
        col("mezzo", "Mezzo", true, Background::MoneyGreen),
        spoken(col("equipaggio", "__"), "Equipaggio"),
        col("stato", "Stato"),
        col("inizio", "Inizio disponibilità"),
        spoken(col("convenzione", " 118", true), "Convenzione 118"),
        col("tipo", "Tipo"),
        col("posizione", "Partenza (colonnina/sosta)", false, Background::None, true),
    };
    static const QList<DashboardColumn> servizi = {
        col("num", "Scheda", true, Background::SkyBlue),
        col("num118", "Missione"),
        col("data_serv", "Data"),
        col("ora_serv", "Ora"),
        spoken(col("dae", ""), "D.A.E."),
        col("tipo", "Genere"),
        col("cliente", "Cliente"),
        col("motivo", "Motivo", false, Background::None, true),
        spoken(col("trasp_a", "A"), "Codice andata"),
        spoken(col("trasp_r", "R"), "Codice ritorno"),
        col("stato", "Esito"),
        spoken(col("vnote", ""), "Note di servizio"),
        spoken(col("msa", ""), "Automedica"),
        spoken(col("msaonb", ""), "Equipe Medica a bordo"),
        spoken(col("eli", ""), "Elisoccorso"),
        spoken(col("vvf", ""), "Vigili del Fuoco"),
        spoken(col("poliz", ""), "Polizia/Carabinieri"),
        spoken(col("msb", ""), "Altra/e ambulanza/e"),
    };
    switch (grid) {
    case DashboardGrid::Personale: return personale;
    case DashboardGrid::Mezzi: return mezzi;
    case DashboardGrid::Servizi: break;
    }
    return servizi;
}

QString cellText(const QString &field, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDate(value.toDate());
    case QMetaType::QDateTime:
        if (field == QLatin1String("inizio"))
            return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        return formatDate(value.toDateTime().date()) + u' ' + formatTime(value.toDateTime().time());
    default:
        return value.toString();
    }
}

const QStringList &vehicleStateWords()
{
    // Here "STACCATO" is 7 and "GM" 8, while dashboardStateIndex() gives "GM" 7, so an index from
    // one list must not be used with the pictures of the other.
    static const QStringList words = {
        QStringLiteral("LIBERO"),  QStringLiteral("PARTITO"),        QStringLiteral("POSTO"),
        QStringLiteral("TRASPORTO"), QStringLiteral("ATTESA"),       QStringLiteral("LIBERO IN P.S."),
        QStringLiteral("LIBERO IN RIENTRO"), QStringLiteral("STACCATO"), QStringLiteral("GM"),
    };
    return words;
}

int dashboardStateIndex(const QString &word)
{
    static const QStringList words = {
        QStringLiteral("LIBERO"),  QStringLiteral("PARTITO"), QStringLiteral("POSTO"),
        QStringLiteral("TRASPORTO"), QStringLiteral("ATTESA"), QStringLiteral("LIBERO IN P.S."),
        QStringLiteral("LIBERO IN RIENTRO"), QStringLiteral("GM"),
    };
    // The match is exact, including case and spaces. "STACCATO" is not in this list, so indexOf()
    // gives -1 and the cell keeps its word.
    return int(words.indexOf(word));
}

int certificateIndex(const QString &value)
{
    if (value == QLatin1String("120"))
        return 0;
    if (value == QLatin1String("40"))
        return 1;
    if (value == QLatin1String("0"))
        return 2;
    return -1;
}

QString serviceHint(const QString &field, const QString &text)
{
    if (text == QLatin1String("True")) {
        static const QList<QPair<QString, QString>> meanings = {
            {QStringLiteral("dae"), QStringLiteral("D.A.E.")},
            {QStringLiteral("vvf"), QStringLiteral("Vigili del Fuoco")},
            {QStringLiteral("msa"), QStringLiteral("Automedica")},
            {QStringLiteral("msb"), QStringLiteral("Altra/e ambulanza/e")},
            {QStringLiteral("eli"), QStringLiteral("Elisoccorso")},
            {QStringLiteral("poliz"), QStringLiteral("Polizia/Carabinieri")},
            {QStringLiteral("msaonb"), QStringLiteral("Equipe Medica a bordo")},
            {QStringLiteral("vnote"), QStringLiteral("Presenti delle note di servizio")},
        };
        for (const auto &[column, meaning] : meanings)
            if (column == field)
                return meaning;
        return {};
    }
    if (text == QLatin1String("False"))
        return {};
    return text;
}

// The row reader must answer for more than the column asked about: a services cell may also read
// "deleted" and "ora_fine", which are not columns of the grid.
CellLook cellLook(DashboardGrid grid, const DashboardColumn &column, const RowValue &row)
{
    CellLook look;
    look.centred = column.centred;
    look.background = column.background;
    const QVariant value = row(column.field);
    look.text = cellText(column.field, value);
    look.hint = look.text;

    switch (grid) {
    case DashboardGrid::Personale:
        if (column.field == QLatin1String("tipo_cert")) {
            if (const int index = certificateIndex(look.text); index >= 0) {
                look.iconSet = IconSet::Certificate;
                look.icon = index;
            }
        }
        break;

    case DashboardGrid::Mezzi:
        if (column.field == QLatin1String("equipaggio")) {
            // The crew picture when the vehicle has an open crew; blank otherwise.
            if (!value.isNull()) {
                look.iconSet = IconSet::Crew;
                look.icon = 0;
                look.word = QStringLiteral("Equipaggio");
                look.hint = look.word;
            }
        } else if (column.field == QLatin1String("stato")) {
            if (const int index = dashboardStateIndex(look.text); index >= 0) {
                look.iconSet = IconSet::State;
                look.icon = index;
            }
        }
        break;

    case DashboardGrid::Servizi: {
        // Set before the branches because the flag branch copies it into the word.
        look.hint = serviceHint(column.field, look.text);
        // Flag and colour code cells leave the switch early, so the struck or italic style below
        // goes only to the other cells of the row.
        if (flagColumns().contains(column.field)) {
            look.iconSet = IconSet::Flag;
            look.icon = FlagIconIndex(column.field, look.text);
            // The word follows the hint even when that is empty: a "False" says nothing, and the
            // fallback after the switch skips flags so that the raw text is not read out.
            look.word = look.hint;
            break;
        }
        // A NULL code skips this branch and goes on to the row's text style, with an empty text.
        if ((column.field == QLatin1String("trasp_a") || column.field == QLatin1String("trasp_r")) &&
            !value.isNull()) {
            look.iconSet = IconSet::ColourCode;
            look.icon = ColourCodeIndex(look.text);
            break;
        }
        // Deleted is tested first and wins: "deleted" 1 with no end time gives StruckGray, not
        // ItalicMaroon. A NULL in "deleted" converts to 0 and counts as not deleted.
        if (row(QStringLiteral("deleted")).toInt() == 1)
            look.style = TextStyle::StruckGray;
        else if (row(QStringLiteral("ora_fine")).isNull())
            look.style = TextStyle::ItalicMaroon;   // still under way
        break;
    }
    }
    // A picture of a word says that word.
    if (look.hasIcon() && look.word.isEmpty() && look.iconSet != IconSet::Flag)
        look.word = look.text;
    return look;
}

} // namespace quadrillo
