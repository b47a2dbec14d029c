/*
 * Builds a modal Yes/No question about backing up the parameters and reports the answer through
 * BackupChosen. ask runs the dialog's event loop and then returns the flag. showEvent clears the
 * flag on each showing the program starts, so only a Yes click during that showing makes it true.
 * No, Escape and closing leave it false.
 */
#include "BackupQuestionWindow.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

BackupQuestionWindow::BackupQuestionWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupView"));
    setWindowTitle(QStringLiteral("Backup Parameters"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/save.svg")));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    auto *question =
        new QLabel(QStringLiteral("Would you like to make a backup copy of the Parameters before continuing?"), this);
    question->setObjectName(QStringLiteral("Question"));
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    question->setWordWrap(true);
    auto *note = new QLabel(QStringLiteral("A backup can help you recover parameters in case of system failure"), this);
    note->setObjectName(QStringLiteral("Note"));
    note->setWordWrap(true);
    texts->addWidget(question);
    texts->addWidget(note);
    top->addLayout(texts, 1);
    outer->addLayout(top);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto *yes = new QPushButton(QStringLiteral("&Yes"), this);
    yes->setObjectName(QStringLiteral("YesB"));
    // Yes is the default button, so Enter answers Yes.
    yes->setDefault(true);
    auto *no = new QPushButton(QStringLiteral("&No"), this);
    no->setObjectName(QStringLiteral("NoB"));
    buttons->addWidget(yes);
    buttons->addWidget(no);
    outer->addLayout(buttons);
    setMinimumWidth(400);

    connect(yes, &QPushButton::clicked, this, &BackupQuestionWindow::YesClick);
    // Escape rejects: the No answer.
    connect(no, &QPushButton::clicked, this, &BackupQuestionWindow::NoClick);
}

bool BackupQuestionWindow::ask()
{
    exec();
    return BackupChosen;
}

void BackupQuestionWindow::showEvent(QShowEvent *event)
{
    // Only showings started by the program, such as exec in ask, clear the answer; show events
    // from the window system leave it unchanged.
    if (!event->spontaneous())
        BackupChosen = false;
    QDialog::showEvent(event);
}

void BackupQuestionWindow::YesClick()
{
    BackupChosen = true;
    // The flag is set before accept ends the event loop, so ask reads it after exec returns.
    accept();
}

void BackupQuestionWindow::NoClick()
{
    reject();
}
