#pragma once
// TSIGCOLOR, "Signal Colors": the six trace colours, each changed through
// the colour dialog. Nothing reaches the chart or the settings before
// "&Accept"; "&Cancel" leaves every colour as it was.

#include "trend/TrendConversion.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <functional>

class ColourSwatch;

// The colour dialog the trend windows open; an invalid colour means
// cancelled. Tests put a scripted one in its place.
using TrendColourChooser = std::function<QColor(const QColor &initial, QWidget *parent)>;
TrendColourChooser &trendColourChooser();
QColor ChooseTrendColour(const QColor &initial, QWidget *parent);

class SignalColourDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SignalColourDialog(const std::array<QColor, kTrendChannels> &colours, QWidget *parent = nullptr);
    const std::array<QColor, kTrendChannels> &colours() const { return m_colours; }

public Q_SLOTS:
    void ChangeClick(int channel); // 0..5

private:
    std::array<QColor, kTrendChannels> m_colours;
    std::array<ColourSwatch *, kTrendChannels> m_swatches{};
};
