/*
 * Builds a non-modal progress window whose Abort button writes true through a caller-owned flag
 * and closes the window. That flag must stay valid while the window exists.
 */
#include "TrendLoadingWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TrendLoadingWindow::TrendLoadingWindow(bool *abortFlag, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TLoadTrendWindow"));
    setWindowTitle(QStringLiteral("Trend Recorder"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please wait loading Trend Recorder file..."), this));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    auto *abort = new QPushButton(QStringLiteral("&Abort"), this);
    abort->setObjectName(QStringLiteral("Abort"));
    abort->setToolTip(QStringLiteral("Abort transmission!"));
    layout->addWidget(abort);
    connect(abort, &QPushButton::clicked, this, [this, abortFlag] {
        *abortFlag = true;
        close();
    });
}

void TrendLoadingWindow::setProgress(double share)
{
    // Share is a fraction of the whole: 0.437 becomes 43, and anything outside 0..1 is clamped to
    // 0 or 100.
    m_bar->setValue(qBound(0, int(share * 100), 100));
}
