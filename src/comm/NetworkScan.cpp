/*
 * Keeps one table of the drives on the Modbus network and fills it by probing addresses in turn.
 * ScanNetwork clears the table, asks IdentifyNode about each address and stores each drive that
 * answers, with ScanCancel also acting as the abort flag of every probe. The label helpers turn
 * addresses into the three-digit texts windows show, and NodeAddressFromItem reads them back.
 */
#include "NetworkScan.h"

#include "DriveAccess.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "params/DriveModels.h"

#include <QLocale>

NetworkState &networkState()
{
    // A function-local static, so every caller shares one table, built on first use.
    static NetworkState state;
    return state;
}

void clearNetworkTable()
{
    networkState().Nodes.fill(NetworkNode{});
}

const NetworkNode *networkNode(int address)
{
    if (address < 1 || address > kMaxNetworkNodes)
        return nullptr;
    return &networkState().Nodes[std::size_t(address - 1)];
}

int IdentifyNode(int address, bool *abortFlag, NetworkNode *found)
{
    // The first failed read ends the probe with -1, so found is written only after all three reads
    // answered.
    const int model = ReadDriveModelCode(address, true, abortFlag);
    if (model < 0)
        return -1;
    quint16 status = 0;
    quint16 firmware = 0;
    if (!ReadDriveRegisterAbortable(address, DriveRegister::StatusWord, abortFlag, status))
        return -1;
    if (!ReadDriveRegisterAbortable(address, DriveRegister::FirmwareNumber, abortFlag, firmware))
        return -1;
    if (found) {
        found->Found = true;
        found->StatusWord = status;
        found->FirmwareNumber = firmware;
        found->ModelName = ModelName(model).left(20);
    }
    return address;
}

QString NodeNumber(int address)
{
    // Width 3 padded with '0': 7 gives "007", 42 gives "042".
    return QStringLiteral("%1").arg(address, 3, 10, QLatin1Char('0'));
}

QString DriveNodeLabel(int address, const QString &modelName)
{
    return NodeNumber(address) + QStringLiteral(" QZ") + QStringLiteral(": ") + modelName;
}

QString FirmwareNodeLabel(int address, quint16 firmwareNumber)
{
    // The number holds tenths: 123 gives "12.3"; the C locale keeps the point whatever the user's
    // locale.
    return NodeNumber(address) + QStringLiteral(": Firmware Rev.#")
           + QLocale::c().toString(firmwareNumber / 10.0, 'f', 1);
}

QStringList DriveNodeChildren(int address, quint16 firmwareNumber)
{
    const QString n = NodeNumber(address);
    return {n + QStringLiteral(": Parameters"), n + QStringLiteral(": Monitors"),
            n + QStringLiteral(": Trend Recorder"), n + QStringLiteral(": Diagnostics"),
            FirmwareNodeLabel(address, firmwareNumber)};
}

QList<int> FoundNodeAddresses()
{
    QList<int> addresses;
    // While NetworkScanned is false the list is empty, whatever the table holds.
    if (appState().NetworkScanned)
        for (int a = 1; a <= kMaxNetworkNodes; ++a)
            if (networkState().Nodes[std::size_t(a - 1)].Found)
                addresses << a;
    return addresses;
}

QStringList NodeListItems()
{
    QStringList items;
    for (int a : FoundNodeAddresses())
        items << QStringLiteral("Node ") + NodeNumber(a);
    if (items.isEmpty())
        items << QStringLiteral("No Network");
    return items;
}

int NodeAddressFromItem(const QString &itemText)
{
    bool ok = false;
    // "007: Parameters" gives 7; "Node 007" gives -1, since "Nod" is not a number.
    const int a = itemText.left(3).toInt(&ok);
    return ok && itemText.size() >= 3 ? a : -1;
}

int ScanNetwork(int maximum, const ScanObserver &observer)
{
    NetworkState &net = networkState();
    if (observer.started)
        observer.started(maximum);
    AppendEventLog(QStringLiteral("Network scan activated"));
    // ScanCancel is not reset here, so a flag left set makes the loop return 0 before the first
    // probe.
    clearNetworkTable();
    int count = 0;
    for (int address = 1; address <= maximum; ++address) {
        // Lets the window handle a cancel between probes.
        waitEnvironment().processEvents();
        if (net.ScanCancel)
            return count;
        if (observer.probing)
            observer.probing(address);
        NetworkNode node;
        // Passing ScanCancel as the abort flag also ends the waits of a probe already running.
        if (IdentifyNode(address, &net.ScanCancel, &node) == address) {
            // The loop sets NetworkScanned on each drive that answers and never clears it, so a
            // scan that finds none leaves it as it was.
            appState().NetworkScanned = true;
            net.Nodes[std::size_t(address - 1)] = node;
            ++count;
            if (observer.found)
                observer.found(address, node);
        }
    }
    // Drives stored before a cancel stay in the table.
    if (net.ScanCancel)
        return count;
    AppendEventLog(QStringLiteral("Network scan succesful"));
    if (observer.finished)
        observer.finished();
    return count;
}

const char *const kDriveConnectedQuestion =
    "Is your drive connected to this computer?\r\rMake sure the following has been done:\r\r"
    "* Serial Cable connected to the drive\r"
    "* Main power supply connected and turned ON (L1,L2,N or L1,L2,L3)\r"
    "* Serial parameters C49-C53 setup correctly?";

const char *const kNetworkNotScannedQuestion =
    "Network has not been scanned!, would you like to scan the Drive Network now?\r"
    "NOTE: It is not possible to use this feature when the Drive Network has not been scanned.";

bool EnsureNetworkNode(const std::function<void()> &scan, const std::function<int()> &pickNode)
{
    AppState &st = appState();
    // The question is asked only while no scan is recorded, and scan runs only on Yes.
    if (!st.NetworkScanned
        && prompter().ask(PromptKind::Information, QString::fromLatin1(kNetworkNotScannedQuestion), Yes | No) == Yes
        && scan)
        scan();
    // Checked again because the scan may have been cancelled or found no drive.
    if (!st.NetworkScanned)
        return false;
    const int node = pickNode ? pickNode() : -1;
    // SelectedNetworkNode takes the pick even when it is -1; NodeAddress changes only for a real
    // pick.
    st.SelectedNetworkNode = node;
    if (node < 0)
        return false;
    st.NodeAddress = quint16(node);
    return true;
}
