#pragma once
// The file an export of the service list or summary goes to: asked through
// the prompt seam, starting on the desktop, with the extension added when
// the operator left it out. Empty when cancelled.
#include <QString>

namespace quadrillo {

QString chooseSavePath(const QString &caption, const QString &fileName, const QString &filter, const QString &suffix);

} // namespace quadrillo
