/*
 * A modal dialog that edits the report's free text, built from the shared memo and button row.
 * Every button accepts the dialog, so the text survives however the window closes, and reportLines
 * hands the memo's lines to its caller.
 */
#include "ReportInformationWindow.h"

#include "ProjectInformationWindow.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

ReportInformationWindow::ReportInformationWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserInformation2"));
    setWindowTitle(QStringLiteral("Report Information"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/project-info.svg")));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    const InformationControls controls = addInformationControls(this, outer);
    m_memo = controls.memo;
    m_accept = controls.accept;
    m_close = controls.close;
    m_cancel = controls.cancel;
    // The text is kept whichever button closes the window.
    for (QPushButton *b : {m_accept, m_close, m_cancel})
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList ReportInformationWindow::reportLines() const
{
    return m_memo->lines();
}

void ReportInformationWindow::showEvent(QShowEvent *event)
{
    // A show the program starts resets the window to edit mode with Accept and Cancel. A
    // spontaneous show from the window system, such as restoring from minimized, leaves the
    // controls as they are.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void ReportInformationWindow::FormShow()
{
    setWindowTitle(QStringLiteral("Report Information"));
    m_accept->setVisible(true);
    m_cancel->setVisible(true);
    m_close->setVisible(false);
    m_memo->setReadOnly(false);
    m_memo->setFocus();
}
