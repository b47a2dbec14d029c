/*
 * Selects which signal table rows the live windows list, and resolves list positions and node
 * addresses back to records and drives. Anything out of range is rejected rather than indexed
 * past.
 */
#include "SignalList.h"

#include "comm/NetworkScan.h"
#include "live/SignalConversion.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"

QList<int> BuildMonitorSignalList(const ParameterDatabase &db, const ModelContext &context)
{
    QList<int> rows;
    const int slot = context.modeSlot();
    for (std::size_t i = 0; i < db.SignalTable.size(); ++i) {
        const ParameterRecord &s = db.SignalTable[i];
        if (s.groupLetter != 'U' || s.subGroup != '1' || !s.modeEnabled[std::size_t(slot)])
            continue;
        // A flash index outside the record's flash set excludes the row instead of testing past
        // the set's size.
        if (context.flashIndex < 0 || context.flashIndex >= int(s.flashSet.size())
            || !s.flashSet.test(std::size_t(context.flashIndex)))
            continue;
        if (MonitorConversionKind(s.editType))
            rows << int(i);
    }
    return rows;
}

int ScannedNodeAddress(int address)
{
    const NetworkNode *node = networkNode(address);
    return node && node->Found ? address : -1;
}

const ParameterRecord *SignalAtPosition(const ParameterDatabase &db, const QList<int> &signalRows, int position)
{
    if (position < 0 || position >= signalRows.size())
        return nullptr;
    const int row = signalRows.at(position);
    if (row < 0 || row >= int(db.SignalTable.size()))
        return nullptr;
    return &db.SignalTable[std::size_t(row)];
}
