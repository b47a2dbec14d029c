/*
 * Edits one meter channel's custom scale: a maximum entry and an Active box. The caller loads the
 * current values with setChannel, then shows the dialog. The maximum is normalised whenever
 * editing finishes or Enter is pressed. On Accept it is normalised once more, parsed and written
 * for the channel, and the result is then held in the fields the caller reads back. Cancel leaves
 * those fields as setChannel set them.
 */
#include "ScaleWindow.h"

#include "monitor/MonitorSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

ScaleWindow::ScaleWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSCALE"));
    m_maximum = new QLineEdit(this);
    m_maximum->setObjectName(QStringLiteral("Maximum"));
    m_maximum->setToolTip(QStringLiteral("Enter maximum level"));
    // Eight characters, for example "99999.99".
    m_maximum->setMaxLength(8);
    // Digits and the point only; the sign and exponent a double would take are refused.
    m_maximum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_maximum));
    // editingFinished fires when focus leaves the entry as well as on Return, so any way of
    // leaving the entry normalises its text.
    connect(m_maximum, &QLineEdit::editingFinished, this, &ScaleWindow::MaximumExit);

    m_activeBox = new QCheckBox(QStringLiteral("Active"), this);
    m_activeBox->setObjectName(QStringLiteral("Active"));
    m_activeBox->setToolTip(QStringLiteral("Activate custom scaling"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *accept = buttons->addButton(QStringLiteral("&Accept"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("AcceptB"));
    accept->setToolTip(QStringLiteral("Accept setup, return to main menu"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelB"));
    cancel->setToolTip(QStringLiteral("Discard changes, return to main menu"));
    // Enter in the entry rewrites it; only the buttons close the dialog.
    accept->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(accept, &QPushButton::clicked, this, &ScaleWindow::AcceptClick);
    // Reject keeps m_max and m_active exactly as setChannel stored them.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Maximum"), m_maximum);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Signal will be scaled according to maximum"), this));
    layout->addWidget(m_activeBox);
    layout->addWidget(buttons);
}

void ScaleWindow::setChannel(int channel, double scaleMax, bool scaleActive)
{
    m_channel = channel;
    // m_max keeps the value as given, while the entry shows it clamped and with two decimals.
    m_max = scaleMax;
    m_active = scaleActive;
    setWindowTitle(QStringLiteral("Monitor Signal %1 Scaling").arg(channel));
    m_maximum->setText(QLocale::c().toString(ClampScaleMaximum(scaleMax), 'f', 2));
    m_activeBox->setChecked(scaleActive);
}

void ScaleWindow::MaximumExit()
{
    m_maximum->setText(NormalisedScaleText(m_maximum->text()));
}

void ScaleWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter rewrites the entry; it never closes the dialog behind the user's back.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        MaximumExit();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ScaleWindow::AcceptClick()
{
    // Accept straight after typing must not store what leaving the entry would refuse.
    MaximumExit();
    // Parsed with the C locale so the point is always the decimal separator. This matches how
    // setChannel formats the value.
    m_max = QLocale::c().toDouble(m_maximum->text());
    m_active = m_activeBox->isChecked();
    // Only the maximum text is written here. The active state is left in m_active for the caller.
    WriteScaleMaximum(m_channel, m_maximum->text());
    accept();
}
