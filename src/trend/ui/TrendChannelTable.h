#pragma once
// The trend recorder's six channels as the user sets them: the signal, the
// node, the colour swatch, the shown box and the read-outs on the Signals
// page, the custom scaling fields on the Scaling page and the line widths.

#include "base/ui/NodeComboBox.h"
#include "trend/TrendReadout.h"
#include "trend/TrendRecording.h"
#include "trend/TrendSettings.h"

#include <QColor>
#include <QObject>
#include <array>
#include <optional>

class ColourSwatch;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

class TrendChannelTable : public QObject
{
    Q_OBJECT
public:
    struct Row
    {
        QComboBox *signal = nullptr;
        QCheckBox *shown = nullptr;
        QLabel *readout = nullptr;
        QLabel *scale = nullptr;
        NodeComboBox *node = nullptr;
        QCheckBox *scaleActive = nullptr;
        QLineEdit *minimum = nullptr;
        QLineEdit *maximum = nullptr;
        QLineEdit *unit = nullptr;
        double minimumValue = 0;
        double maximumValue = 100;
        ColourSwatch *swatch = nullptr;
        QComboBox *width = nullptr;
        // The percent span the live loop plotted with; unset for other data.
        std::optional<TrendSpan> liveSpan;
        bool stale = false;     // its drive went silent after the last value
        QString refusedMinimum; // a level text already warned about
        QString refusedMaximum;
    };
    using Rows = std::array<Row, kTrendChannels>;

    // The pages are built on `window`, which the colour dialogs are modal on.
    explicit TrendChannelTable(QWidget *window);

    Rows &rows() { return m_rows; }
    const Rows &rows() const { return m_rows; }
    Row &row(int channel) { return m_rows[std::size_t(channel)]; }

    QWidget *buildSignalsPage();
    QWidget *buildScalingPage();
    QGroupBox *buildWidthBox(QWidget *page);
    QWidget *scalingPage() const { return m_scalingPage; }

    // New signal lists: every channel starts on the first name, read-outs blank.
    void setSignalNames(const QStringList &names);
    // The channels' part of a recording's header.
    void fillHeader(TrendFileHeader &header) const;
    // The channels' part of the settings kept between runs.
    void applySettings(const TrendSettings &s);
    void storeSettings(TrendSettings &s) const;
    // A signal was chosen: its read-out and shown box follow; true if one is used.
    bool takeSignal(int channel);

    // Custom scaling fields left: a level is taken or refused.
    void MINLExit(int channel);
    void MAXLExit(int channel);
    // Colours chosen by the user, one channel or all on the colour dialog.
    void SIGCOLORClick(int channel);
    void SelectColorsClick();
    void setChannelColour(int channel, const QColor &colour);

    static QString levelText(double v);

Q_SIGNALS:
    void shownClicked(int channel);
    void signalActivated(int channel);
    void widthChanged(int channel);
    void colourChanged(int channel, const QColor &colour);

private:
    void loadSpanTexts(int channel, const QString &minimum, const QString &maximum);

    QWidget *m_window;
    QWidget *m_scalingPage = nullptr;
    Rows m_rows;
};
