#pragma once
// LOADING, the splash window shown while the program starts.

#include <QWidget>

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(const QStringList &arguments, QWidget *parent = nullptr);
    // Shows the picture at once, before the other windows are created.
    void showNow();

protected:
    void paintEvent(QPaintEvent *event) override;
};
