#pragma once
// The splash window shown while the program starts.

#include <QWidget>

class TLOADING : public QWidget
{
    Q_OBJECT
public:
    explicit TLOADING(const QStringList &arguments, QWidget *parent = nullptr);
    // Shows the picture at once, before the other windows are created.
    void showNow();

protected:
    void paintEvent(QPaintEvent *event) override;
};
