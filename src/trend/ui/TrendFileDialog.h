#pragma once
// TOSCTRANSFER, "Trend File": where "Open" takes the trend data from.

#include <QDialog>

class TrendFileDialog : public QDialog
{
    Q_OBJECT
public:
    // What exec() returns.
    enum Source { Cancelled = 0, LastRecording = 1, FromDisk = 2 };
    explicit TrendFileDialog(QWidget *parent = nullptr);
};
