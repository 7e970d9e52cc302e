#pragma once
// The prompter of scripted runs: every message is appended to a log file and
// answered with its default button (Ok, No or Cancel); file prompts are
// cancelled.
#include "data/Prompt.h"

namespace quadrillo {

class LoggingPrompter : public Prompter {
public:
    explicit LoggingPrompter(const QString &path) : m_path(path) {}
    PromptAnswer show(const PromptMessage &message) override;
    QString chooseFile(const FilePrompt &prompt) override;

private:
    QString m_path;
};

} // namespace quadrillo
