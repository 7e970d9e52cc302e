/*
 * Answers prompts without a user: the text goes to the log, and the buttons offered decide the
 * reply.
 */
#include "data/LoggingPrompter.h"

#include <QFile>

namespace quadrillo {

PromptAnswer LoggingPrompter::show(const PromptMessage &message)
{
    QFile log(m_path);
    if (log.open(QIODevice::Append)) {
        // Indexed by the numeric value of message.kind, so the words must stand in the order of
        // that enumeration.
        static const char *const kinds[] = {"information", "warning", "error", "confirmation"};
        log.write(kinds[int(message.kind)]);
        log.write(": ");
        log.write(message.text.toUtf8());
        log.write("\n");
    }
    switch (message.buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

QString LoggingPrompter::chooseFile(const FilePrompt &)
{
    return {};
}

} // namespace quadrillo
