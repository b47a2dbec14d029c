/*
 * Asks for off line or on line quick setup, or cancel, and keeps the pick in m_choice for
 * QuickSetupChoiceResult to read after the dialog closes. The two setup buttons set their choice
 * and accept; Cancel sets Cancel and rejects. Every show requested by the program resets the
 * choice to Cancel and sets the heading, so closing the window any other way, by Escape or the
 * title bar, reads as Cancel.
 */
#include "QuickSetupSelectionWindow.h"

#include "WizardText.h"
#include "base/ui/DialogButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

QuickSetupSelectionWindow::QuickSetupSelectionWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QSetupSelection"));
    setWindowTitle(QStringLiteral("Quick Setup Selection"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quick-setup.svg")));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    // The heading starts empty; showEvent fills it on each show and finds it by the object name
    // set next, so that name must stay as it is.
    auto *title = WizardHeading(this, QString(), 1.3);
    title->setObjectName(QStringLiteral("MainTitle"));
    v->addWidget(title);
    AddWizardTexts(v, this,
                   {QStringLiteral("The wizard allows you to setup your drive in less than one minute by using"),
                    QStringLiteral(" easy predefined steps. After completing the quick setup you have a choice"),
                    QStringLiteral("of saving the data entered to disk, transmitting the data to the drive or"),
                    QStringLiteral(" updating the programs parameter table.")});
    v->addSpacing(12);
    AddWizardTexts(v, this,
                   {QStringLiteral("Please select ONLINE to configure a drive currently connected to this program"),
                    QStringLiteral("or OFFLINE to run the quick setup and use the setup file later when you connect"),
                    QStringLiteral("to a drive.")});
    v->addSpacing(12);
    auto *bar = new QHBoxLayout();
    auto *offline = MakeDialogButton(this, "OfflineSetup", QStringLiteral("OFFLINE"), QStringLiteral("offline"),
                                     QStringLiteral("Create quick setup file offline"));
    auto *online = MakeDialogButton(this, "OnlineSetup", QStringLiteral("ONLINE"), QStringLiteral("online"),
                                    QStringLiteral("Setup Drive Online"));
    auto *cancel = MakeDialogButton(this, "CancelWizard", QStringLiteral("&Cancel"), QString(),
                                    QStringLiteral("Exit Quick Setup Selection"));
    bar->addWidget(offline);
    bar->addWidget(online);
    bar->addStretch(1);
    bar->addWidget(cancel);
    v->addLayout(bar);
    connect(offline, &QPushButton::clicked, this, &QuickSetupSelectionWindow::OfflineSetupClick);
    connect(online, &QPushButton::clicked, this, &QuickSetupSelectionWindow::OnlineSetupClick);
    connect(cancel, &QPushButton::clicked, this, &QuickSetupSelectionWindow::CancelWizardClick);
}

void QuickSetupSelectionWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a show requested by the program resets the choice and heading.
    if (event->spontaneous())
        return;
    m_choice = QuickSetupChoice::Cancel;
    // findChild relies on the "MainTitle" name given in the constructor; without it this would
    // dereference nullptr.
    findChild<QLabel *>(QStringLiteral("MainTitle"))->setText(QStringLiteral("Welcome to the QZ configuration wizard"));
}

void QuickSetupSelectionWindow::OfflineSetupClick()
{
    // The choice is set before accept() so it is already in place when the caller's exec returns.
    m_choice = QuickSetupChoice::Offline;
    accept();
}

void QuickSetupSelectionWindow::OnlineSetupClick()
{
    m_choice = QuickSetupChoice::Online;
    accept();
}

void QuickSetupSelectionWindow::CancelWizardClick()
{
    // Set explicitly as well, so the result does not depend on the reset done at show time.
    m_choice = QuickSetupChoice::Cancel;
    reject();
}
