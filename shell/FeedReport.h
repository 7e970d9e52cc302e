#pragma once
// The printed report of one feed: which template file prints it and the
// template filled with the feed's rows. A template is a small HTML file:
//  - outside the row block, {{titolo}} is the report's title;
//  - the part between <!--RIGA--> and <!--/RIGA--> is repeated once per row,
//    with {{id}}, {{tipo}}, {{tipourl}}, {{titolo}}, {{corpo}}, {{url}},
//    {{indeximg}} and {{datetime}} replaced by the row's fields.
// Every value is HTML-escaped; line breaks of {{corpo}} become <br>.
#include "shell/LiveFeeds.h"

#include <QString>

namespace quadrillo {

class ModServ;

// The template's name: the part of the feed address between its last "/" and
// its last "." ("/rss/118News.xml" gives "118News"); empty when there is none.
QString feedTemplateName(const QString &address);
// The template file in the report folder: folder + "/" + name + ".html".
QString feedTemplatePath(const QString &reportFolder, const QString &address);
// The report folder: REPORTDIRECTORY, or the "reports" folder beside the
// program when the key is empty or missing.
QString reportFolder(const ModServ &mod);

// The filled template. A template without a row block lists no rows.
QString fillFeedReport(const QString &templateText, const QString &title, const QList<FeedItem> &rows);

} // namespace quadrillo
