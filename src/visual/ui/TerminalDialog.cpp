/*
 * Shows one terminal's title, description and programmed setting in a modal dialog with Close and
 * Change buttons. The caller fills it with setTerminal and then calls execute. execute reports
 * whether Change was the way out. Any other way of closing, whether Close or the window's own
 * close, counts as no change.
 */
#include "TerminalDialog.h"

#include "base/ui/DialogButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TerminalDialog::TerminalDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDlg1"));
    setWindowTitle(QStringLiteral("Visual Setup"));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("TerminalTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    // The title is bold at 1.2 times the label's default point size; for example, 9 pt becomes
    // 10.8 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    auto *descriptionCaption = new QLabel(QStringLiteral("Description:"), this);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("TerminalDescription"));
    // Selectable with the mouse so the text can be copied; it stays read-only.
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_description->setIndent(12);
    m_programmed = new QLabel(this);
    m_programmed->setObjectName(QStringLiteral("ProgrammedFor"));
    m_programmed->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *close = MakeDialogButton(this, "CloseButton", QStringLiteral("&Close"), QStringLiteral("exit"),
                                   QStringLiteral("Close dialog window and return to visual setup screen"));
    m_changeButton = MakeDialogButton(this, "ChangeButton", QStringLiteral("&Change setting "),
                                      QStringLiteral("parameters"), QStringLiteral("Go to parameter table"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Change records the request before accept(), so execute() can read it once exec() returns.
    connect(m_changeButton, &QPushButton::clicked, this, [this] {
        m_change = true;
        accept();
    });

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_changeButton);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addSpacing(6);
    layout->addWidget(descriptionCaption);
    layout->addWidget(m_description);
    layout->addSpacing(6);
    layout->addWidget(m_programmed);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void TerminalDialog::setTerminal(const QString &title, const QString &description, const QString &programmedFor,
                                 bool changeShown)
{
    m_title->setText(QStringLiteral("Terminal: ") + title);
    m_description->setText(description);
    // The setting's own line break would only add an empty line below it.
    QString setting = programmedFor;
    // Only one trailing newline is removed: "A\n\n" still keeps one.
    if (setting.endsWith(QLatin1Char('\n')))
        setting.chop(1);
    m_programmed->setText(QStringLiteral("Programmed for: ") + setting);
    m_changeButton->setVisible(changeShown);
    // Resizes to the new texts, which can be longer or shorter than the previous terminal's.
    adjustSize();
}

bool TerminalDialog::execute()
{
    // Reset first because the dialog is reused for every terminal. Otherwise a true left by an
    // earlier Change would be returned after a Close.
    m_change = false;
    exec();
    return m_change;
}
