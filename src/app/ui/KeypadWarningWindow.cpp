/*
 * A modal, stay-on-top warning dialog with a checkbox for hiding it in future. Each time it is
 * shown, showEvent sets the checkbox from the KeypadWarning option. Pressing Close both stores the
 * choice in the settings and sets it for the current run. Closing it any other way only sets the
 * option for the current run, through done().
 */
#include "KeypadWarningWindow.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

KeypadWarningWindow::KeypadWarningWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Warning"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *picture = new QSvgWidget(QStringLiteral(":/pictures/warning.svg"), this);
    picture->setFixedSize(64, 64);
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    auto *title = new QLabel(QStringLiteral("Warning"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    texts->addWidget(title);
    auto *text = new QLabel(QStringLiteral("Make sure it is safe to control the drive(s) with this program."), this);
    text->setWordWrap(true);
    texts->addWidget(text);
    top->addLayout(texts, 1);
    outer->addLayout(top);
    auto *bottom = new QHBoxLayout();
    m_box = new QCheckBox(QStringLiteral("Do not display this warning"), this);
    m_box->setObjectName(QStringLiteral("HideWarning"));
    m_box->setToolTip(QStringLiteral("Check to hide dialog next time."));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseB"));
    close->setToolTip(QStringLiteral("Close window"));
    connect(close, &QPushButton::clicked, this, &KeypadWarningWindow::CloseBClick);
    bottom->addWidget(m_box);
    bottom->addStretch(1);
    bottom->addWidget(close);
    outer->addLayout(bottom);
    setMinimumWidth(380);
}

void KeypadWarningWindow::showEvent(QShowEvent *event)
{
    // The box shows the inverse of the option: with the option on, the warning is wanted and the
    // box is unchecked.
    m_box->setChecked(!option(Option::KeypadWarning /* L28 */));
    QDialog::showEvent(event);
}

void KeypadWarningWindow::CloseBClick()
{
    // accept() ends in done(), so after Close the option is also set for the current run, not only
    // stored.
    writeStoredOption(Option::KeypadWarning /* L28 */, !m_box->isChecked());
    accept();
}

void KeypadWarningWindow::done(int result)
{
    // Closed any other way: this run only.
    setOption(Option::KeypadWarning /* L28 */, !m_box->isChecked());
    QDialog::done(result);
}
