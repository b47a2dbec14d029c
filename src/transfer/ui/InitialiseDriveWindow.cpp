/*
 * Builds one dialog with two uses, switched by setMode: picking the factory-default class to
 * initialise a drive, or picking the program's default voltage class. Each showing checks the
 * radio button that matches appState().DefaultClass50Hz and marks the result as cancelled. Only
 * Initialize clears that mark and records the class, which ExecuteDriveMode returns. Accept, shown
 * only in default-class mode, stores the 50 Hz choice as an option instead.
 */
#include "InitialiseDriveWindow.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "transfer/ParameterTransfer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

InitialiseDriveWindow::InitialiseDriveWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("INITMODE"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/initialize.svg")));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    auto *box = new QGroupBox(this);
    auto *boxLayout = new QVBoxLayout(box);
    m_50 = new QRadioButton(box);
    m_50->setObjectName(QStringLiteral("Hz50"));
    m_60 = new QRadioButton(box);
    m_60->setObjectName(QStringLiteral("Hz60"));
    boxLayout->addWidget(m_50);
    boxLayout->addWidget(m_60);
    outer->addWidget(box);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("InfoText"));
    m_text->setWordWrap(true);
    outer->addWidget(m_text);
    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("DriveAddress"));
    outer->addWidget(m_address);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_accept = new QPushButton(QStringLiteral("&Accept"), this);
    m_accept->setObjectName(QStringLiteral("Accept"));
    m_initialize = new QPushButton(QStringLiteral("&Initialize"), this);
    m_initialize->setObjectName(QStringLiteral("F3OK"));
    m_initialize->setIcon(QIcon(QStringLiteral(":/icons/initialize.svg")));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    // autoDefault is off, so a button does not become Enter's target by taking focus; setMode
    // chooses the single default button.
    for (QPushButton *b : {m_accept, m_initialize, m_cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    setMinimumWidth(340);

    connect(m_accept, &QPushButton::clicked, this, &InitialiseDriveWindow::AcceptClick);
    connect(m_initialize, &QPushButton::clicked, this, &InitialiseDriveWindow::F3OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &InitialiseDriveWindow::CancelClick);
    setMode(Mode::Drive);
}

void InitialiseDriveWindow::setMode(Mode mode)
{
    m_mode = mode;
    const bool drive = mode == Mode::Drive;
    setWindowTitle(drive ? QStringLiteral("Initialize Drive") : QStringLiteral("Select Default Class"));
    m_50->setText(drive ? QStringLiteral("50Hz Motor Operation") : QStringLiteral("50Hz, 220/440V Class"));
    m_60->setText(drive ? QStringLiteral("60Hz Motor Operation") : QStringLiteral("60Hz, 230/460V Class"));
    m_text->setText(drive ? QStringLiteral("All drive parameters will be set to factory default.")
                          : QStringLiteral("All program default values will be set according to the voltage class."));
    // Drive mode shows Initialize, Cancel and the drive address, while default-class mode shows
    // only Accept.
    m_accept->setVisible(!drive);
    m_initialize->setVisible(drive);
    m_cancel->setVisible(drive);
    m_address->setVisible(drive);
    // Enter must not reset a drive to factory defaults.
    m_initialize->setDefault(false);
    (drive ? m_cancel : m_accept)->setDefault(true);
    adjustSize();
}

void InitialiseDriveWindow::FormShow()
{
    const bool class50 = appState().DefaultClass50Hz;
    m_50->setChecked(class50);
    m_60->setChecked(!class50);
    // Every showing starts as cancelled, so closing the window any way other than Initialize gives
    // -1.
    m_cancelled = true;
    m_address->setText(DriveAddressDetail());
}

void InitialiseDriveWindow::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void InitialiseDriveWindow::AcceptClick()
{
    // Takes effect when the options are next read, at the next start.
    writeStoredOption(Option::Motor50Hz /* L24 */, m_50->isChecked());
    accept();
}

void InitialiseDriveWindow::F3OKClick()
{
    // m_class changes only here; otherwise it keeps its last value, which starts at 1.
    m_class = m_50->isChecked() ? 0 : 1;
    m_cancelled = false;
    accept();
}

void InitialiseDriveWindow::CancelClick()
{
    m_cancelled = true;
    reject();
}

int InitialiseDriveWindow::ExecuteDriveMode()
{
    setMode(Mode::Drive);
    exec();
    // Example: Initialize with 60 Hz checked returns 1, while Cancel, Escape or the close box
    // return -1.
    return m_cancelled ? -1 : m_class;
}

void InitialiseDriveWindow::ExecuteDefaultClassMode()
{
    setMode(Mode::DefaultClass);
    // No result is returned: AcceptClick has already stored the choice, and Escape or the close
    // box store nothing.
    exec();
}
