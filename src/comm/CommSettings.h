#pragma once
// The communication settings of the setup window, their store under
// SOFTWARE\ZAVO\QZ\COM\SETTINGS (section "SETUP"), the field rules and the
// master settings built from them.

#include "comm/ModbusMaster.h"

#include <QString>
#include <QStringList>

// The two pages of the communication setup; the master's medium follows
// from the page and the protocol chosen on it.
enum class CommPage { Serial = 0, Ethernet = 1 };

struct CommSettings
{
    bool EchoBack = false;                            // ECHOBACK
    bool RtsControl = false;                          // USB
    bool EthernetMultiDrop = false;                   // ModbusTcp_MultiDrop
    int Address = 1;                                  // ADDRESS 1..254
    int Medium = 0;                                   // MEDIUM: the CommPage shown
    int BaudIndex = 2;                                // BAUDRATE: 4800, 9600, 19200, 38400
    int DataBits = 8;                                 // DATABITS, stored only
    int SerialType = 0;                               // TYPE: 0 RS232, 1 RS422, 2 RS485
    int ParityIndex = 2;                              // PARITY: none, odd, even
    int PortIndex = 0;                                // PORT: Com1..Com16
    QString PortName;                                 // PORTNAME: device path, wins over the index
    int TransmissionDelay = 0;                        // TRANSMISSION_DELAY ms
    int ResponseDelay = 10;                           // RESPONSE_DELAY x 10 ms
    int StopBits = 2;                                 // STOPBITS 1..2
    int TcpProtocol = 0;                              // ModbusTcp_Medium: 0 Modbus TCP, 1 Modbus over TCP
    int TcpPort = 502;                                // ModbusTcp_Port
    int TcpRequestDelay = 20;                         // ModbusTcp_RequestDelay ms
    int TcpResponseTimeout = 200;                     // ModbusTcp_ResponseTimeout x 10 ms
    QString TcpHost = QStringLiteral("192.168.1.10"); // ModbusTcp_Host
};

// The value ranges of the store, also the field rules of the edits.
struct CommRange
{
    const char *name;
    int minimum;
    int maximum;
    int defaultValue;
};
inline constexpr CommRange kRangeAddress{"ADDRESS", 1, 254, 1};
inline constexpr CommRange kRangeMedium{"MEDIUM", 0, 1, 0};
inline constexpr CommRange kRangeBaud{"BAUDRATE", 0, 3, 2};
inline constexpr CommRange kRangeDataBits{"DATABITS", 7, 8, 8};
inline constexpr CommRange kRangeType{"TYPE", 0, 2, 0};
inline constexpr CommRange kRangeParity{"PARITY", 0, 2, 2};
inline constexpr CommRange kRangePort{"PORT", 0, 15, 0};
inline constexpr CommRange kRangeTransmission{"TRANSMISSION_DELAY", 0, 100, 0};
inline constexpr CommRange kRangeResponse{"RESPONSE_DELAY", 5, 2000, 10};
inline constexpr CommRange kRangeStopBits{"STOPBITS", 1, 2, 2};
inline constexpr CommRange kRangeTcpProtocol{"ModbusTcp_Medium", 0, 1, 0};
inline constexpr CommRange kRangeTcpPort{"ModbusTcp_Port", 0, 65535, 502};
inline constexpr CommRange kRangeTcpRequestDelay{"ModbusTcp_RequestDelay", 0, 100, 20};
inline constexpr CommRange kRangeTcpResponse{"ModbusTcp_ResponseTimeout", 5, 2000, 200};

// The default drive address of the store; the window's own default differs.
inline constexpr const char *kStoredDefaultHost = "192.168.1.10";
inline constexpr const char *kFormDefaultHost = "192.168.0.10";
inline constexpr const char *kCommPath = "SOFTWARE\\ZAVO\\QZ\\COM\\SETTINGS";

CommSettings LoadCommSettings();
// False when the store cannot be written. While the demo network is in use
// the settings are kept for this run only, so they never replace the user's.
bool SaveCommSettings(const CommSettings &settings);

// The settings of this run, kept by the communication setup window.
CommSettings &currentCommSettings();
// The demo network: settings for this run only, never stored.
void setDemoCommSettings(const CommSettings &settings);
bool demoCommSettingsActive();
void clearDemoCommSettings();

const QStringList &baudRateTexts(); // "4800", "9600", "19200", "38400"
const QStringList &parityTexts();   // "No Parity", "Odd Parity", "Even Parity"
const QStringList &stopBitTexts();  // "1 Stop Bit", "2 Stop Bits"
QStringList comPortTexts();         // "Com1" .. "Com16"

// Leaving a numeric edit: the whole number clamped into the range, or the
// default when the text holds no number.
QString ClampNumericText(const QString &text, const CommRange &range);
// The response delays are entered in steps of 10 ms (the unit label beside
// them); the time a field's text gives: "= 100 ms", "= 2.0 s", "= 1.25 s",
// the allowed range for a number outside it, empty for no number.
inline constexpr const char *kResponseDelayUnit = "x 10 ms";
QString ResponseTimeText(const QString &fieldText, const CommRange &range);
// Leaving the IP address edit: first four parts, each 0..255.
QString RebuildIpAddress(const QString &text, const QString &emptyDefault);

// The pause between retries on the demo network, ms.
inline constexpr quint16 kDemoRetryDelayMs = 10;

// The master settings for the page shown.
ModbusMasterSettings BuildModbusSettings(const CommSettings &settings, CommPage page);

// Network connection: Ethernet multi-drop, or RS422/RS485 on the serial page.
bool IsNetworkConnection(const CommSettings &settings, CommPage page);
// Both settings lead to one drive network: a network connection on the same
// page, with the same host, port and protocol, or the same serial port,
// wiring and line settings. Time-outs, delays, echo and RTS do not change
// which drives answer, nor does the station number.
bool SameNetwork(const CommSettings &a, const CommSettings &b);
// "Communication ONLINE, ..." for the page and connection type.
QString OnlineLogLine(const CommSettings &settings, CommPage page);
