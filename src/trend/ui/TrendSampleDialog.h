#pragma once
// TSMP, the trend recorder's "Sample Rate" dialog: "1 out of n Samples is
// stored".

#include <QDialog>

class QLineEdit;

class TrendSampleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TrendSampleDialog(quint16 rate, QWidget *parent = nullptr);
    quint16 rate() const { return m_rate; }

public Q_SLOTS:
    void SAMPLERExit(); // leaving the field: 0 becomes 1
    void AcceptClick();

private:
    void take(bool leaving);
    QLineEdit *m_edit = nullptr;
    quint16 m_rate;
};
