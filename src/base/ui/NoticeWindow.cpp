/*
 * A modal dialog that stays on top, with a word-wrapped, centred label and a Close button that
 * accepts it. ShowNotice sends the text to the handler set by setNoticeHandler when there is one.
 * Otherwise it uses a single NoticeWindow, created on the first call and reused afterwards, and
 * blocks in exec until the window is closed.
 */
#include "NoticeWindow.h"

#include "GuiServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// While null, notices go to the window.
void (*g_noticeHandler)(const QString &) = nullptr;
}

NoticeWindow::NoticeWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ShowMessageBB"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *p = new QVBoxLayout(panel);
    m_label = new QLabel(QStringLiteral("Action"), panel);
    m_label->setObjectName(QStringLiteral("NoticeText"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(360);
    p->addWidget(m_label);
    outer->addWidget(panel);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseB"));
    close->setToolTip(QStringLiteral("Close user information screen"));
    // Being the default button, Close is also pressed by Enter.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(close);
    outer->addLayout(row);
}

void NoticeWindow::setText(const QString &text)
{
    m_label->setText(text);
}

QString NoticeWindow::text() const
{
    return m_label->text();
}

void setNoticeHandler(void (*handler)(const QString &))
{
    g_noticeHandler = handler;
}

void ShowNotice(const QString &text)
{
    if (g_noticeHandler) {
        g_noticeHandler(text);
        return;
    }
    // The window's parent is the one active at the first call, and it is kept for every later
    // notice.
    static NoticeWindow *window = nullptr;
    if (!window)
        window = new NoticeWindow(activeDialogParent());
    window->setText(text);
    // exec() blocks the caller until Close accepts the dialog.
    window->exec();
}
