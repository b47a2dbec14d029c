/*
 * Shows, in a modal always-on-top dialog, the address, model and firmware an automatic drive
 * identification found. Callers fill the three labels through the setters before showing it; until
 * then each shows "-". The Hide Dialog box is written to the ScanInformation option only when
 * Close is clicked.
 */
#include "DriveRecognitionWindow.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

DriveRecognitionWindow::DriveRecognitionWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WinV"));
    setWindowTitle(QStringLiteral("Automatic drive recognition"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *picture = new QSvgWidget(QStringLiteral(":/icons/drive.svg"), this);
    picture->setFixedSize(64, 64);
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *right = new QVBoxLayout();
    auto *heading = new QLabel(QStringLiteral("Automatic Scanning Results:"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    right->addWidget(heading);
    auto *form = new QFormLayout();
    // On a network the model found is only as good as the address it came from.
    m_address = new QLabel(QStringLiteral("-"), this);
    m_address->setObjectName(QStringLiteral("DriveAddress"));
    m_model = new QLabel(QStringLiteral("-"), this);
    m_model->setObjectName(QStringLiteral("DTLABEL"));
    m_firmware = new QLabel(QStringLiteral("-"), this);
    m_firmware->setObjectName(QStringLiteral("FVLABEL"));
    form->addRow(QStringLiteral("Drive address:"), m_address);
    form->addRow(QStringLiteral("Model:"), m_model);
    form->addRow(QStringLiteral("Software Version:"), m_firmware);
    right->addLayout(form);
    top->addLayout(right, 1);
    outer->addLayout(top);
    auto *bottom = new QHBoxLayout();
    m_box = new QCheckBox(QStringLiteral("Hide Dialog"), this);
    m_box->setObjectName(QStringLiteral("HideDialog"));
    m_box->setToolTip(QStringLiteral("Check to hide dialog next time."));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseB"));
    close->setToolTip(QStringLiteral("Close window"));
    connect(close, &QPushButton::clicked, this, &DriveRecognitionWindow::CloseBClick);
    bottom->addWidget(m_box);
    bottom->addStretch(1);
    bottom->addWidget(close);
    outer->addLayout(bottom);
    setMinimumWidth(380);
}

void DriveRecognitionWindow::setDriveAddress(int address)
{
    // Shown in decimal, e.g. 7 gives "7".
    m_address->setText(QString::number(address));
}

void DriveRecognitionWindow::setModelName(const QString &name)
{
    m_model->setText(name);
}

void DriveRecognitionWindow::setFirmwareNumber(int flashNumber)
{
    // QLocale::c keeps a point as decimal separator whatever the system locale: 123 shows as
    // "12.3", 5 as "0.5".
    m_firmware->setText(QLocale::c().toString(flashNumber / 10.0, 'f', 1));
}

void DriveRecognitionWindow::CloseBClick()
{
    // The option stores the opposite of the box, so ticking Hide Dialog saves false. Closing by
    // Escape or the title bar rejects the dialog and stores nothing.
    storeOption(Option::ScanInformation /* L12 */, !m_box->isChecked());
    accept();
}
