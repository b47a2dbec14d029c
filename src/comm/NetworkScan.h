#pragma once
// The network node table, identification of one address, the scan loop and
// the labels every window uses for nodes.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct NetworkNode
{
    bool Found = false;
    quint16 StatusWord = 0;
    quint16 FirmwareNumber = 0;
    QString ModelName; // up to 25 characters
};

inline constexpr int kMaxNetworkNodes = 254;

struct NetworkState
{
    std::array<NetworkNode, kMaxNetworkNodes> Nodes; // index = address - 1
    bool ScanCancel = false;
};

NetworkState &networkState();
void clearNetworkTable();
const NetworkNode *networkNode(int address); // nullptr outside 1..254

// The address when a drive answered all three reads, -1 otherwise.
int IdentifyNode(int address, bool *abortFlag, NetworkNode *found = nullptr);

// "NNN" for an address (three digits, leading zeros).
QString NodeNumber(int address);
// "NNN QZ: <model name>".
QString DriveNodeLabel(int address, const QString &modelName);
// The five children of a drive in the main window's tree.
QStringList DriveNodeChildren(int address, quint16 firmwareNumber);
// "NNN: Firmware Rev.#x.y".
QString FirmwareNodeLabel(int address, quint16 firmwareNumber);
// The addresses the scan found, in order; none before a scan.
QList<int> FoundNodeAddresses();
// "Node NNN" per found entry, or "No Network".
QStringList NodeListItems();
// The address a tree item stands for: its first three characters; -1 when
// they are not a number.
int NodeAddressFromItem(const QString &itemText);

inline constexpr const char *kNetworkRootLabel = "DRIVE MASTER NETWORK";

// What the scan loop shows while it works.
struct ScanObserver
{
    std::function<void(int maximum)> started;
    std::function<void(int address)> probing;
    std::function<void(int address, const NetworkNode &node)> found;
    std::function<void()> finished; // not called when cancelled
};

// Scans addresses 1..maximum; ends early when networkState().ScanCancel is set.
// Returns the number of drives found.
int ScanNetwork(int maximum, const ScanObserver &observer);

// Network precondition of single-drive commands. scan runs the network scan
// window; pickNode shows the node picker and returns the address or -1.
bool EnsureNetworkNode(const std::function<void()> &scan, const std::function<int()> &pickNode);

extern const char *const kDriveConnectedQuestion;
extern const char *const kNetworkNotScannedQuestion;
