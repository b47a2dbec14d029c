/*
 * Connects the program's prompts, file choices, waits and fatal errors to Qt widgets.
 * installGuiServices registers a message-box prompter, a file-dialog chooser, the Qt wait
 * environment and a fatal handler. Each prompt or dialog gets its parent from activeDialogParent,
 * so it opens over the window in use. Prompts map the program's own button flags to QMessageBox
 * buttons and back, and a registered retry handler can take over Retry/Abort questions in place of
 * a box.
 */
#include "GuiServices.h"

#include "base/AppState.h"
#include "base/FatalError.h"
#include "base/Wait.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Set by setRetryPromptHandler; while it is null, every prompt becomes a message box.
MessageBoxPrompter::RetryPromptHandler g_retryHandler = nullptr;

QMessageBox::StandardButton toStandard(PromptButton b)
{
    switch (b) {
    case Ok:
        return QMessageBox::Ok;
    case Cancel:
        return QMessageBox::Cancel;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    case Abort:
        return QMessageBox::Abort;
    case Retry:
        return QMessageBox::Retry;
    case Ignore:
        return QMessageBox::Ignore;
    case NoButton:
        break;
    }
    return QMessageBox::NoButton;
}

PromptButton fromStandard(int b)
{
    switch (b) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Cancel:
        return Cancel;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::Abort:
        return Abort;
    case QMessageBox::Retry:
        return Retry;
    case QMessageBox::Ignore:
        return Ignore;
    // Any other result, such as a button outside these seven, is reported as NoButton.
    default:
        return NoButton;
    }
}
} // namespace

QWidget *activeDialogParent()
{
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *active = QApplication::activeWindow();
    // A window of the modal one's (the keypad over the monitor) parents its
    // own questions, so it is not dropped behind the modal window after them.
    if (modal && active && active != modal && active->isVisible()) {
        // Walks up the active window's parent chain; the active window wins over the modal one
        // only when it is found to descend from it.
        for (QWidget *w = active->parentWidget(); w; w = w->parentWidget()) {
            if (w == modal)
                return active;
        }
    }
    if (modal)
        return modal;
    // With no modal window the active one is the parent; both may be null, which gives a top-level
    // box.
    return active;
}

void MessageBoxPrompter::setRetryPromptHandler(RetryPromptHandler handler)
{
    g_retryHandler = handler;
}

namespace {
PromptButton runMessageBox(PromptKind kind, const QString &text, PromptButtons buttons, const PromptDetail &detail)
{
    QMessageBox box(activeDialogParent());
    QString shown = text;
    // Text may use CR LF or a lone CR, so every line end is turned into a single LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setInformativeText(detail.line);
    box.setWindowTitle(QString::fromLatin1(kAppTitle));
    switch (kind) {
    case PromptKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case PromptKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case PromptKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case PromptKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    QMessageBox::StandardButtons std;
    for (PromptButton b : {Ok, Cancel, Yes, No, Abort, Retry, Ignore})
        if (buttons.testFlag(b))
            std |= toStandard(b);
    // A request with none of the known flags still gets an Ok button, so the box can always be
    // closed.
    if (std == QMessageBox::NoButton)
        std = QMessageBox::Ok;
    box.setStandardButtons(std);
    // Escape picks the safe answer.
    for (PromptButton b : {Cancel, No, Abort, Ok})
        if (buttons.testFlag(b)) {
            box.setEscapeButton(toStandard(b));
            break;
        }
    // A default outside the offered buttons is ignored.
    if (detail.defaultButton != NoButton && buttons.testFlag(detail.defaultButton))
        box.setDefaultButton(toStandard(detail.defaultButton));
    return fromStandard(box.exec());
}
} // namespace

PromptButton MessageBoxPrompter::ask(PromptKind kind, const QString &text, PromptButtons buttons)
{
    return askWithDetail(kind, text, buttons, PromptDetail{});
}

PromptButton MessageBoxPrompter::askWithDetail(PromptKind kind, const QString &text, PromptButtons buttons,
                                               const PromptDetail &detail)
{
    // The handler takes only prompts that offer both Retry and Abort, and its answer replaces the
    // box.
    if (g_retryHandler && buttons.testFlag(Retry) && buttons.testFlag(Abort))
        return g_retryHandler(text, buttons, detail.line);
    return runMessageBox(kind, text, buttons, detail);
}

static FileChoice runDialog(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(activeDialogParent(), request.title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(qtFilterFromPairs(request.filter));
    const QString initial = request.initialName;
    // A name containing '*' is a pattern and is not preselected; a relative name selects the file
    // in the dialog's starting folder.
    if (!initial.isEmpty() && !initial.contains(QLatin1Char('*'))) {
        const QFileInfo info(initial);
        if (info.isAbsolute())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // The program adds or fixes extensions itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    FileChoice choice;
    choice.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // On cancel the initial name comes back, so callers must check accepted.
    choice.fileName = choice.accepted ? dialog.selectedFiles().first() : initial;
    return choice;
}

FileChoice DialogFileChooser::chooseOpen(const FileDialogRequest &request)
{
    return runDialog(request, QFileDialog::AcceptOpen);
}

FileChoice DialogFileChooser::chooseSave(const FileDialogRequest &request)
{
    return runDialog(request, QFileDialog::AcceptSave);
}

void installGuiServices()
{
    // Function statics live for the rest of the program, so the registered pointers stay valid.
    static MessageBoxPrompter prompter;
    static DialogFileChooser chooser;
    setPrompter(&prompter);
    setFileChooser(&chooser);
    setWaitEnvironment(nullptr); // the Qt event loop
    setFatalErrorHandler([](const QString &text) {
        ShowMessage(PromptKind::Error, text);
        // std::_Exit ends the process at once with status 1, running no destructors or atexit
        // handlers.
        std::_Exit(1);
    });
}
