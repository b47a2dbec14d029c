#pragma once
// A status bar panel that shows a hint and reacts to a click.

#include <QLabel>

class StatusPanel : public QLabel
{
    Q_OBJECT
public:
    StatusPanel(const QString &name, const QString &hint, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
