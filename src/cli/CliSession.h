#pragma once
// One run of qzctl: the program state set up as the program starts it, the
// command line's prompter, file chooser and progress, and the drive link.

#include "CliCommands.h"
#include "CliOptions.h"
#include "CliPrompter.h"
#include "app/commands/MainCommands.h"
#include "app/commands/TransferCommands.h"
#include "base/FileChooser.h"
#include "comm/ModbusMaster.h"
#include "transfer/TransferProgress.h"

#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <memory>

namespace sim {
class SimulatedNetwork;
}

// Transfer progress as one rewritten line on a terminal.
class CliProgressView : public ProgressView
{
public:
    CliProgressView(QTextStream &err, bool enabled);
    ~CliProgressView() override;
    void showBar(int percent, const QString &parameter, const QString &value) override;
    void showInfo(const QString &text) override { m_caption = text; }
    void showWindow() override {}
    void hideWindow() override { clear(); }
    // Any other progress line (the scan).
    void show(const QString &text);
    void clear();

private:
    QTextStream &m_err;
    bool m_enabled;
    bool m_shown = false;
    QString m_caption;
};

// The names a command gives instead of the open and save dialogs.
class CliFileChooser : public FileChooser
{
public:
    CliFileChooser();
    ~CliFileChooser() override;
    std::function<QString(const FileDialogRequest &)> openName;
    std::function<QString(const FileDialogRequest &)> saveName;
    FileChoice chooseOpen(const FileDialogRequest &request) override;
    FileChoice chooseSave(const FileDialogRequest &request) override;
};

class CliSession
{
public:
    CliSession(const CliRequest &request, const CliStreams &io);
    ~CliSession();
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    // Settings file, program folder, tables and options as at program start.
    // 0, or the exit status after the reason went to standard error.
    int start();
    // Opens the link of the request. 0, or the exit status.
    int goOnline();

    const CliRequest &request() const { return m_request; }
    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    CliPrompter &prompter() { return *m_prompter; }
    CliFileChooser &files() { return m_files; }
    CliProgressView &progress() { return *m_progress; }
    // For the drive commands; the windows they would open are missing.
    MainWindowHooks hooks() const;

    // Results and messages, one line each, written at once.
    void print(const QString &line);
    void message(const QString &line);

    // Why a drive step gave false.
    int driveFailureStatus() const;
    bool stopRequested() const;
    // The flag RequestCliStop() sets, for waits that end early.
    bool *stopFlag();

private:
    ModbusMasterSettings linkSettings() const;
    QString linkDescription(const ModbusMasterSettings &s) const;

    CliRequest m_request;
    QTextStream m_out;
    QTextStream m_err;
    std::unique_ptr<CliPrompter> m_prompter;
    std::unique_ptr<CliProgressView> m_progress;
    CliFileChooser m_files;
    QTemporaryDir m_settingsDir;
    QString m_previousSettingsFile;
    std::unique_ptr<sim::SimulatedNetwork> m_demo;
};

// Identifies the drive on line and takes over its model where it differs,
// as a read does.
bool IdentifyAndAdoptDrive();

// The commands; each returns its exit status.
int RunScan(CliSession &s);
int RunIdentify(CliSession &s);
int RunRead(CliSession &s);
int RunWrite(CliSession &s);
int RunCompare(CliSession &s);
int RunBackupAll(CliSession &s);
int RunMonitor(CliSession &s);
int RunParams(CliSession &s);
int RunCheck(CliSession &s);
// check and export of the monitor's .QZM and the recorder's .QZO files.
bool IsRecorderFile(const QString &file);
int RunCheckRecorderFile(CliSession &s);
int RunExport(CliSession &s);
// An object as indented JSON on standard output.
void printJson(CliSession &s, const QJsonObject &o);
int RunReport(CliSession &s);
int RunDiff(CliSession &s);
int RunStatus(CliSession &s);
int RunRecord(CliSession &s);
// Runs without a session: no drive tables, no settings file.
int RunUpdateCheck(const CliRequest &r, QTextStream &out, QTextStream &err);
