/*
 * Builds the report information dialog by hand: an Information label, a memo limited to the shared
 * character count, and an Accept, Close and Cancel row whose every button accepts the dialog, so
 * the memo's text survives any close. Each show the program starts puts the window in edit mode
 * with Close hidden, and reportLines returns the memo's lines.
 */
#include "UserInformation2.h"

#include "UserInformation.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TUserInformation2::TUserInformation2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserInformation2"));
    setWindowTitle(QStringLiteral("Report Information"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/project-info.svg")));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Information"), this));
    // The memo takes the same character limit, kInformationMemoLimit, as the other information
    // window.
    m_memo = new LimitedMemo(kInformationMemoLimit, this);
    m_memo->setObjectName(QStringLiteral("USERBLOCK"));
    const QFontMetrics metrics(m_memo->font());
    // The minimum size comes from the memo's own font, the width of 84 'M' characters and the
    // height of 14 lines, so it follows whatever font is in use.
    m_memo->setMinimumWidth(metrics.horizontalAdvance(QString(84, QLatin1Char('M'))));
    m_memo->setMinimumHeight(metrics.lineSpacing() * 14);
    outer->addWidget(m_memo, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_accept = new QPushButton(QStringLiteral("&Accept"), this);
    m_accept->setObjectName(QStringLiteral("OKBTN"));
    m_accept->setToolTip(QStringLiteral("Accept user information"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("CLOSEBTN"));
    m_close->setToolTip(QStringLiteral("Close user information screen"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CANCEL"));
    m_cancel->setToolTip(QStringLiteral("Discard changes"));
    for (QPushButton *b : {m_accept, m_close, m_cancel}) {
        // With auto-default off, a button does not become the dialog's default when it takes
        // focus, so Enter does not press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        // The text is kept whichever button closes the window.
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
    }
    outer->addLayout(buttons);
}

QStringList TUserInformation2::reportLines() const
{
    return m_memo->lines();
}

void TUserInformation2::showEvent(QShowEvent *event)
{
    // Spontaneous shows from the window system, such as restoring from minimized, do not reset the
    // controls.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TUserInformation2::FormShow()
{
    setWindowTitle(QStringLiteral("Report Information"));
    m_accept->setVisible(true);
    m_cancel->setVisible(true);
    m_close->setVisible(false);
    m_memo->setReadOnly(false);
    m_memo->setFocus();
}
