/*
 * Picks the signal-table rows that the keypad's displays may offer, and caches that list in
 * KeypadSignalList until the control mode or the flash entry it was built for changes.
 */
#include "keypad/KeypadSignals.h"

#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"

bool KeypadConversionKind(int editType)
{
    switch (editType) {
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

QList<int> BuildKeypadSignalList(const ParameterDatabase &db, const ModelContext &context)
{
    QList<int> rows;
    const std::size_t slot = std::size_t(context.modeSlot());
    // The list holds indices into SignalTable in table order, not copies of the records.
    for (std::size_t i = 0; i < db.SignalTable.size(); ++i) {
        const ParameterRecord &s = db.SignalTable[i];
        if (s.groupLetter != 'U' || s.subGroup != '1' || !s.modeEnabled[slot])
            continue;
        // A negative or out-of-range flash index leaves out every row, instead of calling test
        // beyond the bitset's size.
        if (context.flashIndex < 0 || context.flashIndex >= int(s.flashSet.size())
            || !s.flashSet.test(std::size_t(context.flashIndex)))
            continue;
        if (KeypadConversionKind(s.editType))
            rows << int(i);
    }
    return rows;
}

bool KeypadSignalList::rebuildIfChanged(const ParameterDatabase &db, const ModelContext &context)
{
    // The first call always builds, because m_built starts false, and invalidate forces the next
    // call to build again.
    if (m_built && m_controlMode == context.controlMode && m_flashIndex == context.flashIndex)
        return false;
    m_rows = BuildKeypadSignalList(db, context);
    m_built = true;
    m_controlMode = context.controlMode;
    m_flashIndex = context.flashIndex;
    return true;
}
