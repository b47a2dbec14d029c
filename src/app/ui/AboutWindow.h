#pragma once
// "About ZAVO QZ Link Software".

#include <QDialog>

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

// The handler the about window installs for the rest of the run.
void AboutExceptionHandler(const QString &message);
