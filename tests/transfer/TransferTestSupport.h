#pragma once
// On line to simulated drives over loopback Modbus TCP with short time-outs,
// the transfer state reset, and a progress view that records what it shows.

#include "SimLinkFixture.h"
#include "base/AppState.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"
#include "params/BuiltInTables.h"
#include "params/ModelActivation.h"
#include "params/ParameterDatabase.h"
#include "sim/SimulatedNetwork.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterTransfer.h"
#include "transfer/TransferProgress.h"

#include <QList>
#include <QStringList>
#include <QTest>
#include <functional>

class RecordingProgressView : public ProgressView
{
public:
    RecordingProgressView() { setProgressView(this); }
    ~RecordingProgressView() override { setProgressView(nullptr); }

    void showBar(int percent, const QString &parameter, const QString &value) override
    {
        percents << percent;
        parameters << parameter;
        values << value;
        if (onBar)
            onBar(int(percents.size()));
    }
    void showInfo(const QString &text) override { infos << text; }
    void showWindow() override
    {
        ++shown;
        visible = true;
    }
    void hideWindow() override
    {
        ++hidden;
        visible = false;
    }

    QList<int> percents;
    QStringList parameters;
    QStringList values;
    QStringList infos;
    int shown = 0;
    int hidden = 0;
    bool visible = false;
    // Called after every bar update with the number of updates so far.
    std::function<void(int)> onBar;
};

// Resets the state the transfers keep between commands.
inline void resetTransferTestState()
{
    resetDriveSelection();
    resetTransferState();
    TransferAbort() = false;
    setProgressView(nullptr);
}

class SimDrives : public SimLinkFixture
{
public:
    explicit SimDrives(const QList<sim::DriveIdentity> &drives) : SimLinkFixture(afterReset(drives), 1, 150) {}
    ~SimDrives() override
    {
        if (appState().LinkOpen)
            GoOffline();
        resetTransferTestState();
    }

    quint64 requestsSeen()
    {
        quint64 n = 0;
        network.withLink([&n](sim::SimulatedLink &link) { n = link.requestsSeen(); });
        return n;
    }

private:
    // The transfer state is reset before the tables are built.
    static const QList<sim::DriveIdentity> &afterReset(const QList<sim::DriveIdentity> &drives)
    {
        resetTransferTestState();
        return drives;
    }
};

// The program's selection: model and firmware by number, tables rebuilt.
inline bool selectProgramModel(int modelCode, int flashNumber, bool standardSoftware = false)
{
    AppState &st = appState();
    st.StandardSoftware = standardSoftware;
    st.TransparentSoftware = false;
    const int flash = LastFlashPosition(flashNumber);
    const int model = LastModelPosition(modelCode);
    if (flash < 0 || model < 0)
        return false;
    st.FlashNumber = quint16(flashNumber);
    st.FlashIndex = flash;
    st.DriveTypeCode = modelCode;
    st.DriveTypeIndex = model;
    RememberDriveSelection(model, flash);
    return ActivateModel();
}

// 1-based row of the parameter with that code ("F07"); 0 when none.
inline int rowOf(const QString &code)
{
    const auto &table = parameterDatabase().ParameterTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].code == code)
            return int(i + 1);
    return 0;
}

inline ParameterRecord &recordOf(int row)
{
    return parameterDatabase().ParameterTable[std::size_t(row - 1)];
}

// Rows a whole-table transfer selects in this control mode.
inline QList<int> transferableRows(int controlMode)
{
    QList<int> rows;
    const auto &table = parameterDatabase().ParameterTable;
    for (int row = 1; row <= int(table.size()); ++row) {
        const ParameterRecord &r = table[std::size_t(row - 1)];
        if (r.modeEnabled[std::size_t(controlMode)] && !r.excluded && IsTransferable(row))
            rows << row;
    }
    return rows;
}
