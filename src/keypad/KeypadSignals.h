#pragma once
// The signals the keypad's displays offer: the monitor panel's rule without
// its wide-range current kind.

#include <QList>

struct ParameterDatabase;
struct ModelContext;

// The display kinds the keypad converts: 0, 3, 4, 6, 7, 8 and 9.
bool KeypadConversionKind(int editType);

// Rows of the signal table in table order: group U, sub-group "1", enabled
// in the control mode, present in the flash entry, of a kind the keypad shows.
QList<int> BuildKeypadSignalList(const ParameterDatabase &db, const ModelContext &context);

// The list with what it was built for. A definition file can change the
// signals of a flash entry, so a new flash entry rebuilds it as well as a
// new control mode.
class KeypadSignalList
{
public:
    // True when the list was rebuilt.
    bool rebuildIfChanged(const ParameterDatabase &db, const ModelContext &context);
    void invalidate() { m_built = false; }
    const QList<int> &rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

private:
    QList<int> m_rows;
    bool m_built = false;
    int m_controlMode = -1;
    int m_flashIndex = -1;
};
