/*
 * Shows the program's prompts as modal Qt dialogs and translates the user's choice back into the
 * program's own answer types. Both methods use the active window as parent and return only once
 * the user has answered. Nothing is kept between calls.
 */
#include "shell/ui/DialogPrompter.h"

#include "shell/ui/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace quadrillo {

PromptAnswer DialogPrompter::show(const PromptMessage &message)
{
    // activeWindow() is null when no window of the program has the focus; the box then opens
    // without a parent.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(message.caption.isEmpty() ? QLatin1String(ApplicationTitle) : message.caption);
    // Qt would otherwise guess the format, and a message containing tags could be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setText(message.text);
    switch (message.kind) {
    case PromptKind::Information: box.setIcon(QMessageBox::Information); break;
    case PromptKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptKind::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    switch (message.buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::Cancel: box.setStandardButtons(QMessageBox::Cancel); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The messages' "OK" and "Cancel" as the program has always worded them,
    // whatever language Qt's own texts speak; Yes and No are Qt's ("Sì", "No").
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    // button() returns null for a button the box does not have, so only the buttons on show are
    // renamed.
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Cancel"));
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    // Cancel and any result not listed above count as Cancel, so an unexpected result is never
    // taken as agreement.
    default: return PromptAnswer::Cancel;
    }
}

// An empty string means that the user cancelled.
QString DialogPrompter::chooseFile(const FilePrompt &prompt)
{
    QWidget *parent = QApplication::activeWindow();
    switch (prompt.mode) {
    case FilePrompt::Mode::Open:
        return QFileDialog::getOpenFileName(parent, prompt.caption, prompt.folder, prompt.filter);
    case FilePrompt::Mode::Save: {
        // The dialog opens in the folder with the name filled in: folder "/tmp" and name "a.pdf"
        // give "/tmp/a.pdf". Without a name only the folder is given.
        const QString start = prompt.fileName.isEmpty() ? prompt.folder : prompt.folder + u'/' + prompt.fileName;
        return QFileDialog::getSaveFileName(parent, prompt.caption, start, prompt.filter);
    }
    case FilePrompt::Mode::Folder:
        return QFileDialog::getExistingDirectory(parent, prompt.caption, prompt.folder);
    }
    return {};
}

} // namespace quadrillo
