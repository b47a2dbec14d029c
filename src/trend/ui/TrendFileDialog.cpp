/*
 * Builds a modal dialog of three stacked buttons, each of which ends exec() with its Source value.
 */
#include "TrendFileDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TrendFileDialog::TrendFileDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TOSCTRANSFER"));
    setWindowTitle(QStringLiteral("Trend File"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto button = [this, layout](const char *name, const QString &text, const QString &hint, int result) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // Auto-default is off on every button, so Enter triggers only the one made default below,
        // Last recording.
        b->setAutoDefault(false);
        b->setMinimumWidth(260);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    button("LastRecording", QStringLiteral("Last recording"), QStringLiteral("Open last recording."), LastRecording)
        ->setDefault(true);
    button("OpenFromDisk", QStringLiteral("&Open Trend file from disk"), QStringLiteral("Open Trend File from Disk"),
           FromDisk);
    // Closing the dialog by Escape or its frame rejects it and returns 0, the same as Cancelled.
    button("Cancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel operation."), Cancelled);
}
