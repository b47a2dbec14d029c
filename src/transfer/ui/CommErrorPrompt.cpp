/*
 * Shows a modal communication-error prompt with Retry, Abort and Ignore, and turns the click into
 * a ModbusAnswer. ask fills in the message and the optional detail, moves the dialog away from the
 * window given to keepClearOf, resets both choice flags and runs the dialog.
 * installCommunicationErrorPrompt stores one window in a module pointer and registers
 * askErrorWindow with MessageBoxPrompter. askErrorWindow maps the answer to the prompter's button
 * values.
 */
#include "CommErrorPrompt.h"

#include "base/ui/GuiServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

CommErrorPrompt::CommErrorPrompt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ERRFORM"));
    setWindowTitle(QStringLiteral("Error Detected"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    auto *heading = new QLabel(QStringLiteral("Communication Error"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    heading->setFont(f);
    texts->addWidget(heading);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("ErrMes2"));
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(320);
    texts->addWidget(m_message);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("ErrDetail"));
    m_detail->setWordWrap(true);
    texts->addWidget(m_detail);
    top->addLayout(texts, 1);
    outer->addLayout(top);

    auto *buttons = new QHBoxLayout();
    auto *retry = new QPushButton(QStringLiteral("&Retry"), this);
    retry->setObjectName(QStringLiteral("RetryB"));
    retry->setToolTip(QStringLiteral("Send command again"));
    auto *abort = new QPushButton(QStringLiteral("&Abort"), this);
    abort->setObjectName(QStringLiteral("AbortB"));
    abort->setToolTip(QStringLiteral("Abort transmission"));
    m_ignore = new QPushButton(QStringLiteral("&Ignore"), this);
    m_ignore->setObjectName(QStringLiteral("Ignore"));
    m_ignore->setToolTip(QStringLiteral("Ignore error and continue"));
    // Retry is the default button, so Enter sends the command again.
    retry->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(retry);
    buttons->addWidget(abort);
    buttons->addWidget(m_ignore);
    outer->addLayout(buttons);
    connect(retry, &QPushButton::clicked, this, &CommErrorPrompt::RETRYBClick);
    connect(abort, &QPushButton::clicked, this, &CommErrorPrompt::ABORTBClick);
    connect(m_ignore, &QPushButton::clicked, this, &CommErrorPrompt::IGNOREClick);
}

void CommErrorPrompt::placeBesideCompanion()
{
    // With no companion set, or with the companion hidden, the dialog is not moved here.
    if (!m_clearOf || !m_clearOf->isVisible())
        return;
    // The size must match the new message and detail before the position is worked out from
    // frameGeometry.
    adjustSize();
    const QRect other = m_clearOf->frameGeometry();
    QScreen *screen = m_clearOf->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int gap = 8;
    // The dialog is centred under the companion: a 300-pixel-wide frame under a companion centred
    // at x=640 starts at x=490.
    const int left = other.center().x() - frameGeometry().width() / 2;
    // Below the progress window, else above it, else beside it.
    QPoint at(left, other.bottom() + gap);
    // The dialog moves above only when the screen area is known and it would run past the bottom.
    // If above also crosses the top, it goes to the companion's right, aligned with its top.
    if (area.isValid() && at.y() + frameGeometry().height() > area.bottom()) {
        at.setY(other.top() - gap - frameGeometry().height());
        if (at.y() < area.top())
            at = QPoint(other.right() + gap, other.top());
    }
    if (area.isValid()) {
        // Clamps the position into the available area. qMax keeps the upper bound no lower than
        // the lower bound when the dialog is wider or taller than the area, so it then sits at the
        // left or top edge.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - frameGeometry().width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - frameGeometry().height())));
    }
    move(at);
}

ModbusAnswer CommErrorPrompt::ask(const QString &message, bool mayIgnore, const QString &detail)
{
    m_message->setText(message);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    placeBesideCompanion();
    RetryChosen = false;
    IgnoreChosen = false;
    m_ignore->setEnabled(mayIgnore);
    exec(); // Escape and the close box reject: Abort
    // Ignore counts only when it was allowed, and it is checked before Retry. Any other outcome
    // without Retry falls through to Abort.
    if (IgnoreChosen && mayIgnore)
        return ModbusAnswer::Ignore;
    if (RetryChosen)
        return ModbusAnswer::Retry;
    return ModbusAnswer::Abort;
}

void CommErrorPrompt::RETRYBClick()
{
    RetryChosen = true;
    accept();
}

void CommErrorPrompt::ABORTBClick()
{
    RetryChosen = false;
    reject();
}

void CommErrorPrompt::IGNOREClick()
{
    IgnoreChosen = true;
    accept();
}

namespace {
CommErrorPrompt *g_errorWindow = nullptr;

PromptButton askErrorWindow(const QString &text, PromptButtons buttons, const QString &detail)
{
    // Ignore is enabled only when the prompter's button set includes it. This function is
    // registered only together with a non-null window.
    switch (g_errorWindow->ask(text, buttons.testFlag(Ignore), detail)) {
    case ModbusAnswer::Ignore:
        return Ignore;
    case ModbusAnswer::Retry:
        return Retry;
    case ModbusAnswer::Abort:
        break;
    }
    return Abort;
}
} // namespace

void installCommunicationErrorPrompt(CommErrorPrompt *window)
{
    g_errorWindow = window;
    // A null window also unregisters the handler, not just the pointer.
    MessageBoxPrompter::setRetryPromptHandler(window ? askErrorWindow : nullptr);
}
