#pragma once
// TLoadTrendWindow, the window shown while a trend file is read: shown
// without blocking; "&Abort" sets the flag the reader tests.

#include <QDialog>

class QProgressBar;

class TrendLoadingWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TrendLoadingWindow(bool *abortFlag, QWidget *parent = nullptr);
    void setProgress(double share);

private:
    QProgressBar *m_bar = nullptr;
};
