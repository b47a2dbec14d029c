#pragma once
// TSETMONI, "Meter Selection": a channel's meter type, LED colour, trend
// colour and time span.

#include "monitor/MonitorSettings.h"

#include <QDialog>
#include <array>

class ColourSwatch;
class QButtonGroup;
class QComboBox;
class SevenSegment;

class MeterSelectionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit MeterSelectionWindow(QWidget *parent = nullptr);

    // Shows the channel's choices; after the dialog `result()` holds them:
    // the new ones on Accept, on Cancel the remembered meter type.
    void setChannel(int channel, const MonitorChannelSettings &settings);
    MonitorChannelSettings choices() const { return m_choices; }
    int channel() const { return m_channel; }

public Q_SLOTS:
    void AcceptClick();
    void CancelClick();
    void LedColourChange(int index);
    void TraceColourChange(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_channel = 1;
    MonitorChannelSettings m_choices;
    QButtonGroup *m_types = nullptr;
    std::array<QWidget *, kMeterTypeCount> m_samples{};
    SevenSegment *m_ledSample = nullptr;
    QComboBox *m_ledColour = nullptr;
    QComboBox *m_timeSpan = nullptr;
    QComboBox *m_traceColour = nullptr;
    ColourSwatch *m_swatch = nullptr;
};
