#pragma once
// The trend recorder's small windows: the "Sample Rate" dialog and the
// loading window shown while a trend file is read.

#include <QDialog>

class QLineEdit;
class QProgressBar;

// TSMP: "1 out of n Samples is stored".
class TSMP : public QDialog
{
    Q_OBJECT
public:
    explicit TSMP(quint16 rate, QWidget *parent = nullptr);
    quint16 rate() const { return m_rate; }

public Q_SLOTS:
    void SAMPLERExit(); // leaving the field: 0 becomes 1
    void AcceptClick();

private:
    void take(bool leaving);
    QLineEdit *m_edit = nullptr;
    quint16 m_rate;
};

// TLoadTrendWindow: shown without blocking; "&Abort" sets the flag the reader tests.
class TLoadTrendWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TLoadTrendWindow(bool *abortFlag, QWidget *parent = nullptr);
    void setProgress(double share);

private:
    QProgressBar *m_bar = nullptr;
};
