#pragma once
// AboutBox: "About ZAVO QZ Link Software".

#include <QDialog>

class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);
};

// The handler the about window installs for the rest of the run.
void AboutExceptionHandler(const QString &message);
