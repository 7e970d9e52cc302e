/*
 * Asks for an export's target file and hands back a path ending in `suffix`.
 */
#include "services/ui/SavePath.h"

#include "data/Prompt.h"
#include "data/Utils.h"

namespace quadrillo {

QString chooseSavePath(const QString &caption, const QString &fileName, const QString &filter, const QString &suffix)
{
    FilePrompt prompt;
    prompt.mode = FilePrompt::Mode::Save;
    prompt.caption = caption;
    prompt.folder = SpecialFolderPath();
    prompt.fileName = fileName;
    prompt.filter = filter;
    QString path = chooseFile(prompt);
    // A cancelled prompt's empty path gets no suffix; "A.CSV" already satisfies ".csv".
    if (!path.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

} // namespace quadrillo
