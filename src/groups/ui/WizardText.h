#pragma once
// The quick setup's headings and lines of text.

#include <QStringList>
#include <QtGlobal>

class QLabel;
class QVBoxLayout;
class QWidget;

// A bold, word-wrapped heading, its font scaled from the default.
QLabel *WizardHeading(QWidget *parent, const QString &text, qreal scale);
// One label per line.
void AddWizardTexts(QVBoxLayout *layout, QWidget *parent, const QStringList &lines);
