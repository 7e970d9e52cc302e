/*
 * Keeps one program-wide prompter and sends every message, question and file request through it.
 * setPrompter has to run first: while nothing is installed, prompter() throws std::logic_error,
 * and so do the helpers, which all reach the operator through it.
 */
#include "data/Prompt.h"

#include <stdexcept>

namespace quadrillo {

namespace {
std::shared_ptr<Prompter> &installed()
{
    // Created on the first call, so installing works whatever order other files' statics are
    // initialised in.
    static std::shared_ptr<Prompter> current;
    return current;
}
} // namespace

Prompter &prompter()
{
    if (!installed())
        throw std::logic_error("no prompter installed");
    return *installed();
}

void setPrompter(std::shared_ptr<Prompter> p)
{
    installed() = std::move(p);
}

static void tell(PromptKind kind, const QString &text, const QString &caption)
{
    prompter().show({kind, caption, text, PromptButtons::Ok});
}

void showInformation(const QString &text, const QString &caption) { tell(PromptKind::Information, text, caption); }
void showWarning(const QString &text, const QString &caption) { tell(PromptKind::Warning, text, caption); }
void showError(const QString &text, const QString &caption) { tell(PromptKind::Error, text, caption); }

bool AskYesNo(const QString &text, const QString &caption)
{
    return prompter().show({PromptKind::Confirmation, caption, text, PromptButtons::YesNo}) == PromptAnswer::Yes;
}

QString chooseFile(const FilePrompt &prompt)
{
    return prompter().chooseFile(prompt);
}

} // namespace quadrillo
