#pragma once
// Which signals the live windows offer, and which drive a node list entry
// means.

#include <QList>
#include <QString>

struct ParameterDatabase;
struct ParameterRecord;
struct ModelContext;

// Rows of the signal table, in table order: group U, sub-group "1", enabled
// in the control mode, present in the flash entry, and of a kind the panel
// converts.
QList<int> BuildMonitorSignalList(const ParameterDatabase &db, const ModelContext &context);

// The signal at a position of a signal list (rows of the signal table);
// null for a position or row outside them ("NOT USED", a stale list).
const ParameterRecord *SignalAtPosition(const ParameterDatabase &db, const QList<int> &signalRows, int position);

// The address of a node list entry when a scan found a drive there; -1 for
// "No Network", no selection or an address the scan did not find, so such a
// channel is never polled at some other drive.
int ScannedNodeAddress(int address);
