#pragma once
// The prompter of the running program: modal message boxes and file dialogs.
#include "data/Prompt.h"

namespace quadrillo {

class DialogPrompter : public Prompter {
public:
    PromptAnswer show(const PromptMessage &message) override;
    QString chooseFile(const FilePrompt &prompt) override;
};

} // namespace quadrillo
