#pragma once
// One layout for every drive parameter and every monitor/trend signal: the
// definition (code, limits, register, list, flags) and, kept apart at the
// end, the values (program memory per control mode and drive memory).

#include <QList>
#include <QString>
#include <array>
#include <bitset>

inline constexpr int kControlModeCount = 4; // VF, PG, FL, FLPG
inline constexpr int kCodeLength = 5;
inline constexpr int kTitleLength = 50;
inline constexpr int kUnitLength = 10;
inline constexpr int kListItemTextLength = 60;
inline constexpr int kListItemCapacity = 70; // a definition file may use all of them
inline constexpr int kBuiltInListItemLimit = 68;
inline constexpr int kFlashNameLength = 50;
inline constexpr int kModelNameLength = 35;

inline constexpr int kParameterCapacity = 300;
inline constexpr int kSignalCapacity = 70;
inline constexpr int kFlashCapacity = 250;
inline constexpr int kDriveModelCapacity = 100;

// Bit i stands for flash index (or model index) i.
using IndexSet = std::bitset<256>;

inline IndexSet fullIndexSet()
{
    return IndexSet().set();
}

struct ListItem
{
    QString text; // "00-Forward": two-digit code, separator, name
    std::array<quint8, kControlModeCount> modeEnabled{};
    quint16 value = 0; // order of addition; the parameter holds the code, not this
};

// The code a list parameter stores for an item: the first two characters read
// as a decimal number; -1 when they are not two decimal digits.
int ListItemCode(const QString &text);
inline int ListItemCode(const ListItem &item)
{
    return ListItemCode(item.text);
}

struct ParameterRecord
{
    // Definition
    quint8 pageIndex = 0;
    quint16 listNumber = 0; // 1-based position; the tag of bound controls
    char groupLetter = ' '; // 'F', 'C', 'U'
    char subGroup = '0';
    quint16 number = 0;
    quint16 serialAddress = 0;
    QList<ListItem> listItems;
    QString code;
    QString title;
    QString unit;
    float minimum = 0;
    float maximum = 0;
    float rangeStep = 0; // register = value x step; negative: signal not pollable
    std::array<quint8, kControlModeCount> modeEnabled{};
    quint8 editType = 0;
    quint8 spareByte = 0;
    IndexSet flashSet;
    quint8 runEditable = 0;
    quint8 sizeDependent = 0;
    quint8 voltageDependent = 0;
    quint8 excluded = 0;
    qint32 accessLevel = 0;
    IndexSet modelSet;

    // Values
    std::array<float, kControlModeCount> values{}; // program memory
    float driveValue = 0;                          // drive memory
    float defaultValue = 0;                        // default of the control mode current at the last build
};

// The arguments of AddParameter, in the column order of the table rows.
struct ParameterDefinition
{
    quint16 listNumber = 0; // informative; the running counter decides
    quint8 pageIndex = 0;
    char groupLetter = 'F';
    char subGroup = '0';
    quint16 number = 0;
    quint16 serialAddress = 0;
    QString title;
    QString unit;
    std::array<float, kControlModeCount> defaults{}; // VF, PG, FL, FLPG
    float minimum = 0;
    float maximum = 0;
    float rangeStep = 1;
    std::array<quint8, kControlModeCount> modeEnabled{1, 1, 1, 1};
    quint8 editType = 0;
    quint8 spareByte = 1;
    quint8 unusedByte = 0; // present in the rows, never stored
    quint8 runEditable = 0;
    IndexSet flashSet = fullIndexSet();
    quint8 sizeDependent = 0;
    quint8 voltageDependent = 0;
    quint8 excluded = 0;
    qint32 accessLevel = 0;
};

// The arguments of AddSignal, in the column order of the signal rows.
struct SignalDefinition
{
    quint16 listNumber = 0;
    char groupLetter = 'U';
    char subGroup = '1';
    quint16 number = 0;
    quint16 serialAddress = 0;
    QString title;
    QString unit;
    std::array<float, kControlModeCount> values{};
    float minimum = 0;
    float maximum = 0;
    float rangeStep = 1;
    std::array<quint8, kControlModeCount> modeEnabled{1, 1, 1, 1};
    quint8 editType = 0;
    quint8 spareByte = 1;
    quint8 unusedByte = 0;
    IndexSet flashSet = fullIndexSet();
};

struct FlashEntry
{
    quint16 index = 0;       // 1-based position
    quint16 flashNumber = 0; // firmware version x 10, 0 = standard software
    QString name;
};

struct DriveModelEntry
{
    quint16 index = 0; // 1-based position
    qint32 modelCode = 0;
    QString name;
};
