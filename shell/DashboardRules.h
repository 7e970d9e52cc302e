#pragma once
// What the dashboard's three grids show in each cell, as data: the text, the
// picture (set and index), the text style, the background, the alignment and
// the hint. The grid's model turns this into fonts, colours and icons; the
// delegate only paints.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace quadrillo {

enum class DashboardGrid { Personale, Mezzi, Servizi };

enum class IconSet { None, Certificate, Crew, State, ColourCode, Flag };
enum class TextStyle { Normal, StruckGray, ItalicMaroon };
enum class Background { None, MoneyGreen, SkyBlue };

struct DashboardColumn {
    QString field;
    QString title;
    bool centred = false;
    Background background = Background::None;
    bool stretch = false;   // takes the spare width
    QString spoken;         // what a screen reader says for a blank or cryptic title (empty: the title)
};

// The columns of a grid, in their order.
const QList<DashboardColumn> &dashboardColumns(DashboardGrid grid);

struct CellLook {
    QString text;                 // drawn when there is no picture
    IconSet iconSet = IconSet::None;
    int icon = -1;                // index in the set, -1 for none
    TextStyle style = TextStyle::Normal;
    Background background = Background::None;
    bool centred = false;
    QString hint;                 // empty: no hint
    QString word;                 // what a picture says (screen readers, hint)
    bool hasIcon() const { return iconSet != IconSet::None && icon >= 0; }
};

// Reads a field of the row being drawn.
using RowValue = std::function<QVariant(const QString &field)>;

CellLook cellLook(DashboardGrid grid, const DashboardColumn &column, const RowValue &row);

// A value as the grids write it: dates "dd/MM/yyyy", date-times
// "dd/MM/yyyy hh.mm" (the start of an availability "dd/MM/yyyy HH:mm").
QString cellText(const QString &field, const QVariant &value);

// The vehicle state words in the order of their pictures (the availability
// window's list of nine).
const QStringList &vehicleStateWords();
// The dashboard's own list of eight state pictures: "LIBERO" 0 ... "LIBERO IN
// RIENTRO" 6, "GM" 7; -1 for any other word (drawn as text).
int dashboardStateIndex(const QString &word);
// Certificate pictures: "120" 0, "40" 1, "0" 2; -1 otherwise (drawn as text).
int certificateIndex(const QString &value);
// The hint of a services-grid cell: "True" becomes the flag's meaning by
// column, a leftover "True" or "False" no hint.
QString serviceHint(const QString &field, const QString &text);

} // namespace quadrillo
