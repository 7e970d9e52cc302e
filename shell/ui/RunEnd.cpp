/*
 * Closes the open database sessions, then either hands the code back for a normal return or ends
 * the process on the spot.
 */
#include "shell/ui/RunEnd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>

namespace quadrillo {

int endRun(int code)
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // With false the lookup does not open a session that is closed.
        QSqlDatabase session = QSqlDatabase::database(name, false);
        if (session.isOpen())
            session.close();   // the server sees it end, not a lost client
    }
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if ((clipboard && clipboard->ownsClipboard()) || QThreadPool::globalInstance()->activeThreadCount() > 0)
        return code;
    // _Exit() runs no destructors and need not flush stdio, so buffered output is written out
    // first.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace quadrillo
