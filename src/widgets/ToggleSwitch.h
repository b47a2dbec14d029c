#pragma once
// An on/off switch: a lever sliding in a slot, with its state written on it.
// A checkable button, so toggled(bool), setChecked() and the keyboard work as
// on any check box.

#include <QAbstractButton>

class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    // The words on the slot for each state; "ON" and "OFF" unless set.
    void setStateTexts(const QString &on, const QString &off);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {36, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_onText;
    QString m_offText;
};
