#include "CommErrorPrompt.h"

#include "base/ui/GuiServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TERRFORM::TERRFORM(QWidget *parent) : QDialog(parent)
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
    retry->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(retry);
    buttons->addWidget(abort);
    buttons->addWidget(m_ignore);
    outer->addLayout(buttons);
    connect(retry, &QPushButton::clicked, this, &TERRFORM::RETRYBClick);
    connect(abort, &QPushButton::clicked, this, &TERRFORM::ABORTBClick);
    connect(m_ignore, &QPushButton::clicked, this, &TERRFORM::IGNOREClick);
}

KelAnswer TERRFORM::ask(const QString &message, bool mayIgnore)
{
    m_message->setText(message);
    RetryChosen = false;
    IgnoreChosen = false;
    m_ignore->setEnabled(mayIgnore);
    exec(); // Escape and the close box reject: Abort
    if (IgnoreChosen && mayIgnore)
        return KelAnswer::Ignore;
    if (RetryChosen)
        return KelAnswer::Retry;
    return KelAnswer::Abort;
}

void TERRFORM::RETRYBClick()
{
    RetryChosen = true;
    accept();
}

void TERRFORM::ABORTBClick()
{
    RetryChosen = false;
    reject();
}

void TERRFORM::IGNOREClick()
{
    IgnoreChosen = true;
    accept();
}

namespace {
TERRFORM *g_errorWindow = nullptr;

PromptButton askErrorWindow(const QString &text, PromptButtons buttons)
{
    switch (g_errorWindow->ask(text, buttons.testFlag(Ignore))) {
    case KelAnswer::Ignore:
        return Ignore;
    case KelAnswer::Retry:
        return Retry;
    case KelAnswer::Abort:
        break;
    }
    return Abort;
}
} // namespace

void installCommunicationErrorPrompt(TERRFORM *window)
{
    g_errorWindow = window;
    MessageBoxPrompter::setRetryPromptHandler(window ? askErrorWindow : nullptr);
}
