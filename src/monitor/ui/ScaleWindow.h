#pragma once
// TSCALE: a monitor channel's user scaling ("Monitor Signal k Scaling").

#include <QDialog>

class QCheckBox;
class QLineEdit;

class ScaleWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ScaleWindow(QWidget *parent = nullptr);

    // Shows the channel's values; after Accept they hold the new ones.
    void setChannel(int channel, double scaleMax, bool scaleActive);
    double scaleMax() const { return m_max; }
    bool scaleActive() const { return m_active; }

public Q_SLOTS:
    void AcceptClick();
    // Enter and leaving the entry: clamped into 1..2000, two decimals.
    void MaximumExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_channel = 1;
    double m_max = 100;
    bool m_active = false;
    QLineEdit *m_maximum = nullptr;
    QCheckBox *m_activeBox = nullptr;
};
