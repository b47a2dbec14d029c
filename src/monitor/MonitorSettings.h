#pragma once
// The monitor panel's stored choices: meter types, colours and time spans
// under MON\SETTINGS, the scale maxima under SCL\SETTINGS, and the time span
// table the trend meters and the PID chart share.

#include <QString>
#include <QStringList>
#include <array>

inline constexpr int kMonitorChannels = 4;

enum class MeterType { Angular = 0, Linear = 1, Sliding = 2, Led = 3, Trend = 4 };
inline constexpr int kMeterTypeCount = 5;

// LED display segment colours and trend trace colours, by list position.
enum class LedColour { Lime = 0, Red = 1, Blue = 2, Yellow = 3 };
enum class TraceColour { Black = 0, Red = 1, Blue = 2, Yellow = 3, Lime = 4 };
QStringList LedColourNames();   // "Lime", "Red", "Blue", "Yellow"
QStringList TraceColourNames(); // "Black", "Red", "Blue", "Yellow", "Lime"

// Index 0 "1 sec" to 26 "24 hrs".
inline constexpr int kTimeSpanCount = 27;
QStringList TimeSpanTexts();
// The span of an index in seconds; indexes outside the table are clamped.
int TimeSpanSeconds(int index);
// The span in days as the chart's date-time axis counts it.
double TimeSpanDays(int index);
QString TimeSpanTitle(int index); // "Time Span: " + text

struct MonitorChannelSettings
{
    int meterType = 0;
    int ledColour = 0;
    int traceColour = 0;
    int timeSpan = 2;
};

struct MonitorSettings
{
    std::array<MonitorChannelSettings, kMonitorChannels> channels;
    int pidTimeSpan = 4;
};

inline constexpr const char *kMonitorSettingsPath = "SOFTWARE\\ZAVO\\QZ\\MON\\SETTINGS";
inline constexpr const char *kMonitorMenuPath = "SOFTWARE\\ZAVO\\QZ\\MON\\MENU5A";
inline constexpr const char *kScaleSettingsPath = "SOFTWARE\\ZAVO\\QZ\\SCL\\SETTINGS";

// Reads every value; one outside its bounds is moved inside and written back.
MonitorSettings ReadMonitorSettings();
// Stores channel k's (1..4) four values.
void WriteMonitorChannelSettings(int channel, const MonitorChannelSettings &settings);
void WritePidTimeSpan(int index);

// Scale maxima "MSCALE1".."MSCALE6"; a text that is no number keeps 100.
inline constexpr int kScaleSlots = 6;
std::array<double, kScaleSlots> ReadScaleMaxima();
void WriteScaleMaximum(int channel, const QString &text);
// The bounds every path into a maximum goes through.
double ClampScaleMaximum(double value);
// The entry's text after it was left or Enter was pressed: clamped, two decimals.
QString NormalisedScaleText(const QString &text);
