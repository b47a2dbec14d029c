#pragma once
// The windowed implementations of the core seams: message boxes, file
// dialogs, the fatal error box.

#include "base/FileChooser.h"
#include "base/Prompter.h"

class QWidget;

class MessageBoxPrompter : public Prompter
{
public:
    PromptButton ask(PromptKind kind, const QString &text, PromptButtons buttons) override;
    PromptButton askWithDetail(PromptKind kind, const QString &text, PromptButtons buttons,
                               const PromptDetail &detail) override;
    // A window that handles the Retry/Abort/Ignore prompt itself (the
    // communication error window) can take those prompts over.
    using RetryPromptHandler = PromptButton (*)(const QString &text, PromptButtons buttons, const QString &detail);
    static void setRetryPromptHandler(RetryPromptHandler handler);
};

class DialogFileChooser : public FileChooser
{
public:
    FileChoice chooseOpen(const FileDialogRequest &request) override;
    FileChoice chooseSave(const FileDialogRequest &request) override;
};

// Installs the prompter, file chooser, event pump and fatal error box.
void installGuiServices();

QWidget *activeDialogParent();
