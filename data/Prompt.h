#pragma once
// The one seam through which the program talks to the operator: message boxes,
// Yes/No questions and file prompts. The windows install a dialog-based prompter;
// tests install a scripted one that answers and records every text.
#include <QString>
#include <QStringList>
#include <memory>

namespace quadrillo {

enum class PromptKind { Information, Warning, Error, Confirmation };

enum class PromptButtons { Ok, Cancel, OkCancel, YesNo, YesNoCancel };

enum class PromptAnswer { Ok, Cancel, Yes, No };

struct PromptMessage {
    PromptKind kind = PromptKind::Information;
    QString caption;   // window caption; empty means the application title
    QString text;
    PromptButtons buttons = PromptButtons::Ok;
};

struct FilePrompt {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    QString caption;
    QString folder;      // starting folder
    QString fileName;    // proposed name (save)
    QString filter;      // "Immagini (*.jpg *.png)" style
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer show(const PromptMessage &message) = 0;
    // Empty result: the operator cancelled.
    virtual QString chooseFile(const FilePrompt &prompt) = 0;
};

// The installed prompter. Nothing is installed by default: an unanswered prompt
// in a test is a fault and throws.
Prompter &prompter();
void setPrompter(std::shared_ptr<Prompter> prompter);

// Convenience forms.
void showInformation(const QString &text, const QString &caption = {});
void showWarning(const QString &text, const QString &caption = {});
void showError(const QString &text, const QString &caption = {});
// Yes goes on.
bool AskYesNo(const QString &text, const QString &caption = {});
QString chooseFile(const FilePrompt &prompt);

} // namespace quadrillo
