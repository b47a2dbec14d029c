/*
 * Modal dialog that edits one 16-bit sample divisor. The line edit starts with the given rate, and
 * take() parses its text into m_rate and writes the stored value back. Leaving the field or
 * pressing Accept also lifts 0 to 1, while Return alone only stores and echoes. The caller reads
 * rate() after exec().
 */
#include "TrendSampleDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TrendSampleDialog::TrendSampleDialog(quint16 rate, QWidget *parent) : QDialog(parent), m_rate(rate)
{
    setObjectName(QStringLiteral("TSMP"));
    setWindowTitle(QStringLiteral("Sample Rate"));
    auto *layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(QString::number(rate), this);
    m_edit->setObjectName(QStringLiteral("SAMPLER"));
    m_edit->setToolTip(QStringLiteral("1 out of n Samples is stored"));
    // Four characters typed at most; the stored 65535 of "-1" is still shown whole.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]{0,4}")), m_edit));
    auto *accept = new QPushButton(QStringLiteral("&Accept"), this);
    accept->setObjectName(QStringLiteral("Accept"));
    accept->setAutoDefault(false);
    layout->addWidget(new QLabel(QStringLiteral("1 out of n Samples is stored"), this));
    layout->addWidget(m_edit);
    layout->addWidget(accept);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { take(false); });
    connect(m_edit, &QLineEdit::editingFinished, this, &TrendSampleDialog::SAMPLERExit);
    connect(accept, &QPushButton::clicked, this, &TrendSampleDialog::AcceptClick);
}

void TrendSampleDialog::take(bool leaving)
{
    bool ok = false;
    // Text that does not parse, such as "" or a lone "-", leaves m_rate unchanged, so the field is
    // reset to the last good value.
    const int value = m_edit->text().toInt(&ok);
    if (ok)
        m_rate = quint16(value); // 16 bits as stored: -1 is 65535
    // Only take(true) lifts 0 to 1; take(false) keeps a 0.
    if (leaving && m_rate == 0)
        m_rate = 1;
    // Echoing the stored value shows the 16-bit wrap: "-2" is redisplayed as 65534.
    m_edit->setText(QString::number(m_rate));
}

void TrendSampleDialog::SAMPLERExit()
{
    take(true);
}

void TrendSampleDialog::AcceptClick()
{
    // Stores the edit before accept(), so rate() read after exec() includes text that focus never
    // left.
    take(true);
    accept();
}
