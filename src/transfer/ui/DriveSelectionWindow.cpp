/*
 * Builds the drive selection dialog over the shared DriveSelectionState. The model and
 * software-version lists mirror shownModel and shownFlash, and user picks write back into that
 * state. Every showing calls BeginDriveSelection, refills both lists and restores the shown
 * indexes. Accept commits through AcceptDriveSelection, while Cancel, Escape and the close box go
 * through CancelDriveSelection. m_syncing marks list changes made by this class so they never
 * overwrite the state. ScanAndAccept runs the same steps without showing the window.
 */
#include "DriveSelectionWindow.h"

#include "base/AppState.h"
#include "base/FatalError.h"
#include "base/Prompter.h"
#include "base/ui/DialogButton.h"
#include "base/ui/Help.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *wrappedLabel(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}
} // namespace

DriveSelectionWindow::DriveSelectionWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CTRLMETH"));
    setWindowTitle(QStringLiteral("Drive Selection"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/drive-select.svg")));
    setModal(true);

    auto *outer = new QVBoxLayout(this);

    auto *manual = new QGroupBox(QStringLiteral("Manual Selection (Online or Offline)"), this);
    auto *manualLayout = new QVBoxLayout(manual);
    manualLayout->addWidget(wrappedLabel(
        manual, QStringLiteral("Select Model and Software version then press Accept to confirm selection.")));
    auto *form = new QFormLayout();
    m_model = new QComboBox(manual);
    m_model->setObjectName(QStringLiteral("DriveType"));
    m_model->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_flash = new QComboBox(manual);
    m_flash->setObjectName(QStringLiteral("FLASHNO"));
    m_flash->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(QStringLiteral("Drive Model"), m_model);
    form->addRow(QStringLiteral("Software Version"), m_flash);
    manualLayout->addLayout(form);
    outer->addWidget(manual);

    auto *automatic = new QGroupBox(QStringLiteral("Automatic Selection (Online only)"), this);
    auto *autoLayout = new QHBoxLayout(automatic);
    autoLayout->addWidget(
        wrappedLabel(automatic, QStringLiteral("Click on the Scan button and the software will determine the model of "
                                               "the drive currently connected to this computer. Press Accept to "
                                               "confirm.")),
        1);
    m_scan = MakeDialogButton(automatic, "SCANDRIVE", QStringLiteral("&Scan"), QStringLiteral("scan"),
                              QStringLiteral("Determine the model of the connected drive"));
    autoLayout->addWidget(m_scan, 0, Qt::AlignVCenter);
    outer->addWidget(automatic);

    auto *buttons = new QHBoxLayout();
    m_help = MakeDialogButton(this, "HELP", QStringLiteral("&Help"), QStringLiteral("help"), QString());
    m_accept =
        MakeDialogButton(this, "CTRLOK", QStringLiteral("&Accept"), QString(), QStringLiteral("Accept selection"));
    m_cancel = MakeDialogButton(this, "CANCEL", QStringLiteral("&Cancel"), QString(),
                                QStringLiteral("Keep the previous selection"));
    m_accept->setDefault(true);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_accept);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);
    setMinimumWidth(440);

    connect(m_scan, &QPushButton::clicked, this, &DriveSelectionWindow::SCANDRIVEClick);
    connect(m_accept, &QPushButton::clicked, this, &DriveSelectionWindow::CTRLOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &DriveSelectionWindow::CANCELClick);
    connect(m_help, &QPushButton::clicked, this, &DriveSelectionWindow::HELPClick);
    // Index -1 comes from a cleared list or an out-of-range index and is never stored. Changes
    // made while m_syncing is set come from this class and are ignored.
    connect(m_model, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_syncing && index >= 0)
            driveSelection().shownModel = index;
    });
    connect(m_flash, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_syncing && index >= 0)
            driveSelection().shownFlash = index;
    });

    FormCreate();
}

void DriveSelectionWindow::FormCreate()
{
    const ParameterDatabase &db = parameterDatabase();
    // Each empty table is reported through ReportFatalError before the lists are filled.
    if (db.FlashCount == 0)
        ReportFatalError(QStringLiteral("No Firmware Version Available!"));
    if (db.DriveModelCount == 0)
        ReportFatalError(QStringLiteral("No Drive Models Available!"));
    DriveSelectionState &sel = driveSelection();
    sel.shownFlash = 0;
    sel.shownModel = 0;
    fillLists();
    showSelection();
    appState().FlashIndex = 0;
}

// The flash table grows with scans, so the lists are refilled on every showing.
void DriveSelectionWindow::fillLists()
{
    // Clearing and refilling emit currentIndexChanged (to -1, then 0); m_syncing keeps those
    // signals from resetting shownFlash and shownModel.
    m_syncing = true;
    m_flash->clear();
    m_flash->addItems(FlashEntryNames());
    m_model->clear();
    m_model->addItems(DriveModelNames());
    // Short lists drop down whole; long ones show a fixed number of rows.
    m_flash->setMaxVisibleItems(m_flash->count() < 9 ? qMax(1, m_flash->count()) : 8);
    m_model->setMaxVisibleItems(m_model->count() < 13 ? qMax(1, m_model->count()) : 12);
    m_syncing = false;
}

void DriveSelectionWindow::showSelection()
{
    const DriveSelectionState &sel = driveSelection();
    m_syncing = true;
    // A stored index past the end of the refilled list shows no selection (-1) rather than a wrong
    // entry. Because m_syncing is set, the stored index stays as it was.
    m_flash->setCurrentIndex(sel.shownFlash < m_flash->count() ? sel.shownFlash : -1);
    m_model->setCurrentIndex(sel.shownModel < m_model->count() ? sel.shownModel : -1);
    m_syncing = false;
}

void DriveSelectionWindow::FormShow()
{
    BeginDriveSelection();
    fillLists();
    showSelection();
    setControlsEnabled(true);
}

void DriveSelectionWindow::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void DriveSelectionWindow::setControlsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_accept), static_cast<QWidget *>(m_cancel),
                       static_cast<QWidget *>(m_scan), static_cast<QWidget *>(m_help), static_cast<QWidget *>(m_model)})
        w->setEnabled(enabled);
    // The software-version list stays disabled while StandardSoftware is set, even when the other
    // controls are enabled.
    m_flash->setEnabled(enabled && !appState().StandardSoftware);
}

void DriveSelectionWindow::SCANDRIVEClick()
{
    // When offline, the user may go online through openCommunicationSetup. The scan goes ahead
    // only if the program is online afterwards, so with no callback set it returns here.
    if (!appState().Online) {
        if (!AskYesNo(QStringLiteral("You are currently OFFLINE!, would you like to go ONLINE?")))
            return;
        if (openCommunicationSetup)
            openCommunicationSetup();
        if (!appState().Online)
            return;
    }
    // The controls stay disabled for the whole scan. The lists are refilled afterwards because the
    // scan can add flash entries.
    setControlsEnabled(false);
    scandriveprocedure(ScanMode::Window);
    fillLists();
    showSelection();
    setControlsEnabled(true);
}

void DriveSelectionWindow::CTRLOKClick()
{
    // The window stays open when AcceptDriveSelection refuses the selection.
    if (!AcceptDriveSelection())
        return;
    QDialog::accept();
}

void DriveSelectionWindow::CANCELClick()
{
    // Shows the indexes as CancelDriveSelection leaves them, then calls QDialog::reject directly,
    // since the overridden reject would call back into this method.
    CancelDriveSelection();
    showSelection();
    QDialog::reject();
}

// Escape and the title bar's close button cancel as the Cancel button does.
void DriveSelectionWindow::reject()
{
    CANCELClick();
}

void DriveSelectionWindow::HELPClick()
{
    Get_Help(QStringLiteral("Selecting_drive_type"));
}

// Repeats FormShow's preparation without showing the window. Accept still runs when the scan
// returns early, for example offline with the offer declined, and then confirms the current
// selection.
void DriveSelectionWindow::ScanAndAccept()
{
    BeginDriveSelection();
    fillLists();
    showSelection();
    SCANDRIVEClick();
    CTRLOKClick();
}
