/*
 * A non-modal, always-on-top dialog that shows transfer progress. It registers itself as the
 * progress view on construction and unregisters on destruction, and the transfer drives it through
 * showBar, showInfo, showWindow and hideWindow. The user can stop a transfer three ways, each of
 * which sets the shared TransferAbort flag: the Abort button, closing the window while the
 * transfer is not hiding it, or answering Yes when asked after the window loses focus.
 */
#include "TransferProgressWindow.h"

#include "base/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TransferProgressWindow::TransferProgressWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("StatusWin"));
    setWindowTitle(QStringLiteral("Data Transfer"));
    setModal(false);
    auto *outer = new QVBoxLayout(this);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("Transfer_Label"));
    QFont f = m_info->font();
    f.setBold(true);
    m_info->setFont(f);
    outer->addWidget(m_info);
    auto *form = new QFormLayout();
    m_parameter = new QLabel(this);
    m_parameter->setObjectName(QStringLiteral("PINF"));
    m_parameter->setMinimumWidth(300);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("PV"));
    form->addRow(QStringLiteral("Parameter:"), m_parameter);
    form->addRow(QStringLiteral("Value:"), m_value);
    outer->addLayout(form);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    // showBar's percent goes straight to this bar, so it is expected in 0..100; QProgressBar
    // ignores a value outside its range.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    outer->addWidget(m_bar);
    auto *row = new QHBoxLayout();
    auto *abort = new QPushButton(QStringLiteral("&Abort"), this);
    abort->setObjectName(QStringLiteral("Cancel"));
    abort->setToolTip(QStringLiteral("Abort transmission!"));
    connect(abort, &QPushButton::clicked, this, &TransferProgressWindow::AbortClick);
    row->addStretch(1);
    row->addWidget(abort);
    outer->addLayout(row);
    // Registration makes this window the target of progress calls, and the destructor clears it,
    // so no call reaches a deleted window.
    setProgressView(this);
}

TransferProgressWindow::~TransferProgressWindow()
{
    setProgressView(nullptr);
}

void TransferProgressWindow::showBar(int percent, const QString &parameter, const QString &value)
{
    m_bar->setValue(percent);
    m_parameter->setText(parameter);
    m_value->setText(value);
}

void TransferProgressWindow::showInfo(const QString &text)
{
    m_info->setText(text);
}

void TransferProgressWindow::showWindow()
{
    // The window is centered on the primary screen's available area each time it is shown; with no
    // primary screen, the window keeps its last position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Above any modal window that started the transfer (a group window, the
    // quick setup), or Abort could not be reached while it runs.
    if (!isVisible())
        setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void TransferProgressWindow::hideWindow()
{
    hide();
}

void TransferProgressWindow::AbortClick()
{
    // Abort only raises the shared flag; the window stays open, and stopping is left to the code
    // that reads the flag.
    TransferAbort() = true;
}

void TransferProgressWindow::reject()
{
    // Escape counts as closing the window.
    close();
}

void TransferProgressWindow::closeEvent(QCloseEvent *event)
{
    // A close while the transfer itself is hiding the window is not an abort. Any other close,
    // from the title bar or from Escape through reject, aborts, beeps and confirms.
    if (!ProgressHiding()) {
        TransferAbort() = true;
        QApplication::beep();
        ShowMessage(PromptKind::Confirmation, QStringLiteral("Data Transfer Aborted"));
    }
    // The close is accepted in both cases, so the window always goes away.
    event->accept();
}

void TransferProgressWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only a visible window losing activation leads to the question.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        // Ask after the focus change has settled, not inside it.
        QTimer::singleShot(0, this, &TransferProgressWindow::FormDeactivate);
}

void TransferProgressWindow::FormDeactivate()
{
    // Checked again after the deferred call, because by then the window may be hidden or active
    // again, or already asking. m_asking keeps the prompt's own focus change from starting a
    // second question.
    if (ProgressHiding() || m_asking || !isVisible() || isActiveWindow())
        return;
    // Message boxes of the transfer itself take the focus too; leave those be.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
        return;
    m_asking = true;
    raise();
    if (prompter().ask(PromptKind::Confirmation, QStringLiteral("Abort Data Transfer?"), Yes | No) == Yes) {
        TransferAbort() = true;
        // Hidden for the user, not by the transfer: ProgressHiding stays false.
        hide();
    }
    // The flag is cleared on either answer. A No leaves the window shown and the transfer running.
    m_asking = false;
}
