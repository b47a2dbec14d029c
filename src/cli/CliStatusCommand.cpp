// qzctl status: one read cycle of the diagnostics window, printed for a
// script, with an exit status that says whether a fault is active.

#include "CliSession.h"

#include "base/AppState.h"
#include "diagnostics/StatusEngine.h"
#include "live/LinkArbiter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {
QString runText(const StatusDisplay &d)
{
    // The forward bit wins if both run bits are set.
    if (d.runForward)
        return QStringLiteral("RUN FORWARD");
    if (d.runReverse)
        return QStringLiteral("RUN REVERSE");
    return QStringLiteral("STOP");
}

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// "Output current:" -> "Output current"
QString key(const QString &label)
{
    return label.endsWith(QLatin1Char(':')) ? label.chopped(1) : label;
}

// The key at index i names MainSignal(i), so the order must follow that enumeration.
const char *const kSignalKeys[kMainSignals] = {"frequencyReference", "outputFrequency", "outputCurrent",
                                               "outputVoltage", "dcBusVoltage"};
const char *const kTerminalKeys[kTerminals] = {"S1", "S2", "S3", "S4", "AIN", "RA/RB"};

QJsonObject statusJson(int address, const StatusWords &w, const StatusDisplay &d, bool faultActive)
{
    QJsonObject signalValues;
    for (int i = 0; i < kMainSignals; ++i)
        signalValues.insert(QString::fromLatin1(kSignalKeys[i]),
                            QJsonObject{{QStringLiteral("value"), d.signalValues[std::size_t(i)].toDouble()},
                                        {QStringLiteral("unit"), MainSignalUnit(MainSignal(i))}});
    QJsonObject terminals;
    for (int t = 0; t < kTerminals; ++t)
        terminals.insert(QString::fromLatin1(kTerminalKeys[t]), d.terminals[std::size_t(t)]);
    return QJsonObject{
        {QStringLiteral("address"), address},
        {QStringLiteral("statusWord"), int(w.status)},
        {QStringLiteral("run"), runText(d)},
        {QStringLiteral("running"), d.runForward || d.runReverse},
        {QStringLiteral("direction"), d.runForward   ? QJsonValue(QStringLiteral("forward"))
                                      : d.runReverse ? QJsonValue(QStringLiteral("reverse"))
                                                     : QJsonValue()},
        {QStringLiteral("ready"), d.ready},
        {QStringLiteral("faultBit"), d.fault},
        {QStringLiteral("signals"), signalValues},
        {QStringLiteral("analogInput"), QJsonObject{{QStringLiteral("percent"), d.ainPercent.toDouble()},
                                                    {QStringLiteral("volts"), d.ainVolts.toDouble()},
                                                    {QStringLiteral("milliamps"), d.ainMilliamps.toDouble()}}},
        {QStringLiteral("potentiometerPercent"), d.potentiometerPercent.toDouble()},
        {QStringLiteral("terminals"), terminals},
        {QStringLiteral("terminalWord"), int(w.terminals)},
        {QStringLiteral("fault"), QJsonObject{{QStringLiteral("active"), faultActive},
                                              {QStringLiteral("code"), d.faultCode},
                                              {QStringLiteral("short"), d.faultShort},
                                              {QStringLiteral("description"), d.faultDescription}}},
    };
}
} // namespace

int RunStatus(CliSession &s)
{
    if (const int status = s.goOnline())
        return status;
    // Clears the prompter's earlier counts so driveFailureStatus judges only this read.
    s.prompter().clearOutcome();
    const int address = appState().NodeAddress;
    StatusEngine engine(linkArbiter());
    engine.setAddress(address);
    // Not continuous, so one cycle; hasStatus then tells whether it got the status words.
    engine.continuous = false;
    engine.run();
    if (!engine.hasStatus())
        return s.driveFailureStatus();

    const StatusWords &w = engine.words();
    const StatusDisplay &d = engine.display();
    // The fault bit alone counts too: a drive may trip before it has a code.
    const bool faultActive = d.fault || d.activeFaultLamp;
    if (s.request().json) {
        s.print(QString::fromUtf8(QJsonDocument(statusJson(address, w, d, faultActive)).toJson(QJsonDocument::Indented))
                    .trimmed());
    } else {
        // Each text line is a name, a tab and a value, for scripts to split.
        auto line = [&s](const QString &name, const QString &value) { s.print(name + QLatin1Char('\t') + value); };
        line(QStringLiteral("Address"), QString::number(address));
        line(QStringLiteral("Status word"),
             QStringLiteral("0x") + QStringLiteral("%1").arg(w.status, 4, 16, QLatin1Char('0')).toUpper());
        line(QStringLiteral("Run"), runText(d));
        line(QStringLiteral("Ready"), onOff(d.ready));
        line(QStringLiteral("Fault"), onOff(d.fault));
        for (int i = 0; i < kMainSignals; ++i)
            line(key(MainSignalName(MainSignal(i))),
                 d.signalValues[std::size_t(i)] + QLatin1Char(' ') + MainSignalUnit(MainSignal(i)));
        line(QStringLiteral("Terminal AIN"), d.ainPercent + QStringLiteral(" % ") + d.ainVolts + QStringLiteral(" V ")
                                                 + d.ainMilliamps + QStringLiteral(" mA"));
        line(QStringLiteral("Keypad Potentiometer"), d.potentiometerPercent + QStringLiteral(" %"));
        for (int t = 0; t < kTerminals; ++t)
            line(key(TerminalName(Terminal(t))), onOff(d.terminals[std::size_t(t)]));
        line(QStringLiteral("Active Fault"),
             QString::number(d.faultCode) + QLatin1Char('\t') + d.faultShort + QLatin1Char('\t') + d.faultDescription);
    }
    // An active fault gives a non-zero exit status even though the read itself succeeded.
    return faultActive ? CliExit::FaultActive : CliExit::Success;
}
