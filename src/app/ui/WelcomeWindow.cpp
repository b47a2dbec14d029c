/*
 * A modal, always-on-top welcome dialog. It has six choice tiles, each a picture and a button that
 * do the same thing, and a first-start panel shown only on the first run. Picking a tile stores
 * its WelcomeAction in appState().WelcomeChoice and accepts the dialog. Close stores Nothing and
 * rejects it. Either way, done writes the "Show welcome screen" box to the WelcomeAtStartup
 * option. The first-start buttons hide their panel and run callbacks, but leave the dialog open.
 */
#include "WelcomeWindow.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSvgWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Text for one tile; icon is the base name of ":/icons/<icon>.svg".
struct Choice
{
    const char *title;
    const char *text;
    const char *hint;
    const char *icon;
};
// The position of each entry sets its action number: entry i triggers WelcomeAction(i + 1).
const Choice kChoices[6] = {
    {"Go Online", "Click here to go ONLINE with the drive that is currently connected to this computer.",
     "Setup communication with the drive.", "online"},
    {"New Project",
     "Start a new project, specify user, project name and configure drive parameters online as well as offline.",
     "Start a new project", "new"},
    {"Open Project", "Open a previously saved project and download, modify or view parameters.", "Open a project",
     "open"},
    {"Quick Setup", "Quick setup allows for setting up  the most important drive parameters in a matter of minutes.",
     "Quick setup wizard", "quick-setup"},
    {"Visual Setup", "Visual representation of the user terminal connections.", "Visual setup", "visual-setup"},
    {"Recover Drive", "Open a drive parameter backup file and transmit parameter settings to the drive.",
     "Recover drive", "open-backup"},
};
} // namespace

WelcomeWindow::WelcomeWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Welc"));
    setWindowTitle(QStringLiteral("Welcome"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *outer = new QHBoxLayout(this);

    m_firstStart = new QFrame(this);
    m_firstStart->setObjectName(QStringLiteral("FirstStartPanel"));
    m_firstStart->setFrameShape(QFrame::StyledPanel);
    m_firstStart->setFixedWidth(300);
    auto *fs = new QVBoxLayout(m_firstStart);
    auto *fsTitle = new QLabel(QStringLiteral("Welcome to the QZ Link Software"), m_firstStart);
    QFont tf = fsTitle->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    fsTitle->setFont(tf);
    fsTitle->setWordWrap(true);
    fs->addWidget(fsTitle);
    const QStringList notes = {
        QStringLiteral("Please make your selection:"),
        QStringLiteral("Setup preferences include: Startup questions, automatic drive scan, quick setup, etc..."),
        QStringLiteral("Note: Setup preferences can always be changed in the \"Program Setup\" located under the file "
                       "menu."),
        QStringLiteral("This program is optimized for a screen resolution or 1024x768 or higher, and a minimum of 16 "
                       "bit colors is preferred."),
        QStringLiteral("This program prefers the following programs to be installed in order to view drive "
                       "documentation:"),
        QStringLiteral("- Adobe Acrobat Reader (version 6 or higher)"),
    };
    for (const QString &n : notes) {
        auto *l = new QLabel(n, m_firstStart);
        l->setWordWrap(true);
        fs->addWidget(l);
    }
    fs->addStretch(1);
    auto *setupButton = new QPushButton(QStringLiteral("Program Setup"), m_firstStart);
    setupButton->setObjectName(QStringLiteral("BitBtn28"));
    setupButton->setToolTip(QStringLiteral("Change/View program configuration"));
    auto *startButton = new QPushButton(QStringLiteral("Start using program"), m_firstStart);
    startButton->setObjectName(QStringLiteral("StartUsingProgram"));
    startButton->setToolTip(QStringLiteral("Click here to start using this program"));
    fs->addWidget(setupButton);
    fs->addWidget(startButton);
    // Both first-start buttons act without closing the dialog.
    connect(setupButton, &QPushButton::clicked, this, &WelcomeWindow::BitBtn28Click);
    connect(startButton, &QPushButton::clicked, this, &WelcomeWindow::CloseWindow);
    outer->addWidget(m_firstStart);

    auto *main = new QVBoxLayout();
    auto *picture = new QSvgWidget(QStringLiteral(":/pictures/welcome.svg"), this);
    picture->setFixedSize(240, 180);
    main->addWidget(picture, 0, Qt::AlignHCenter);
    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    for (int i = 0; i < 6; ++i) {
        const Choice &c = kChoices[i];
        auto *pic = new QToolButton(this);
        pic->setObjectName(QStringLiteral("Choice%1Picture").arg(i + 1));
        pic->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(c.icon))));
        pic->setIconSize(QSize(32, 32));
        pic->setAutoRaise(true);
        pic->setToolTip(QStringLiteral("Click here to activate"));
        auto *button = new QPushButton(QString::fromLatin1(c.title), this);
        button->setObjectName(QStringLiteral("Choice%1").arg(i + 1));
        button->setToolTip(QString::fromLatin1(c.hint));
        button->setAutoDefault(false);
        QFont bf = button->font();
        bf.setBold(true);
        button->setFont(bf);
        auto *text = new QLabel(QString::fromLatin1(c.text), this);
        text->setWordWrap(true);
        text->setMinimumWidth(220);
        // Each choice takes two rows and two columns: the picture spans both rows, the button sits
        // on top and the text below it. For example, i = 3 gives row 2 and column 2, so the button
        // is at (2, 3) and the text at (3, 3).
        const int row = (i / 2) * 2;
        const int col = (i % 2) * 2;
        grid->addWidget(pic, row, col, 2, 1, Qt::AlignTop);
        grid->addWidget(button, row, col + 1, Qt::AlignLeft);
        grid->addWidget(text, row + 1, col + 1);
        const auto choice = WelcomeAction(i + 1); // the tiles in the order of the choices
        // The picture and the button both make the same choice.
        connect(pic, &QToolButton::clicked, this, [this, choice] { choose(choice); });
        connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
    }
    main->addLayout(grid);
    main->addStretch(1);
    auto *bottom = new QHBoxLayout();
    m_show = new QCheckBox(QStringLiteral("Show welcome screen"), this);
    m_show->setObjectName(QStringLiteral("ShowWelcome"));
    m_show->setToolTip(QStringLiteral("Uncheck to bypass welcome screen during startup"));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseB"));
    close->setToolTip(QStringLiteral("Close welcome screen"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &WelcomeWindow::CloseBClick);
    bottom->addWidget(m_show);
    bottom->addStretch(1);
    bottom->addWidget(close);
    main->addLayout(bottom);
    outer->addLayout(main, 1);
}

void WelcomeWindow::showEvent(QShowEvent *event)
{
    // Each show starts with no choice made and the box checked, and shows the first-start panel
    // only while FirstRun is set.
    appState().WelcomeChoice = WelcomeAction::Nothing;
    m_show->setChecked(true);
    m_firstStart->setVisible(appState().FirstRun);
    QDialog::showEvent(event);
}

void WelcomeWindow::choose(WelcomeAction choice)
{
    appState().WelcomeChoice = choice;
    // accept runs done, which stores the box.
    accept();
}

void WelcomeWindow::CloseBClick()
{
    // Nothing tells the caller that no tile was picked.
    appState().WelcomeChoice = WelcomeAction::Nothing;
    reject();
}

void WelcomeWindow::BitBtn28Click()
{
    // The panel is hidden before program setup runs, and the dialog stays open behind it.
    m_firstStart->hide();
    if (programSetup)
        programSetup();
}

void WelcomeWindow::CloseWindow()
{
    m_firstStart->hide();
    // The first start is marked done in the app state and stored, so later shows keep the panel
    // hidden.
    appState().FirstRun = false;
    storeFirstStartDone();
    if (chooseDefaultClass)
        chooseDefaultClass();
}

void WelcomeWindow::done(int result)
{
    // Any way of closing stores the box (Esc, close box, a choice, Close).
    writeStoredOption(Option::WelcomeAtStartup /* L4 */, m_show->isChecked());
    QDialog::done(result);
}
