#pragma once
// The trend recorder's small windows: the "Sample Rate" dialog, the
// loading window shown while a trend file is read, and the "Signal Colors"
// dialog.

#include "trend/TrendConversion.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <functional>

class ColourSwatch;
class QLineEdit;
class QProgressBar;

// The colour dialog the trend windows open; an invalid colour means
// cancelled. Tests put a scripted one in its place.
using TrendColourChooser = std::function<QColor(const QColor &initial, QWidget *parent)>;
TrendColourChooser &trendColourChooser();
QColor ChooseTrendColour(const QColor &initial, QWidget *parent);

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

// TSIGCOLOR, "Signal Colors": the six trace colours, each changed through
// the colour dialog. Nothing reaches the chart or the settings before
// "&Accept"; "&Cancel" leaves every colour as it was.
class TSIGCOLOR : public QDialog
{
    Q_OBJECT
public:
    explicit TSIGCOLOR(const std::array<QColor, kTrendChannels> &colours, QWidget *parent = nullptr);
    const std::array<QColor, kTrendChannels> &colours() const { return m_colours; }

public Q_SLOTS:
    void ChangeClick(int channel); // 0..5

private:
    std::array<QColor, kTrendChannels> m_colours;
    std::array<ColourSwatch *, kTrendChannels> m_swatches{};
};
