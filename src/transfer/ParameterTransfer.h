#pragma once
// Moving parameter values between the parameter table and the selected
// drive: reading into drive memory, writing program memory, and the checks
// made before a write. Progress goes to the progress window; TransferAbort()
// stops every loop before its next parameter.

#include <QList>
#include <QString>

struct TransferState
{
    QList<int> selection; // 1-based rows of the running transfer
    // False while a whole-table transfer runs: its empty groups stay silent.
    bool quietBulk = true;
    // Left by CheckDriveBeforeTransmit for the group write that follows.
    bool skipSizeDependent = false;
    bool skipVoltageDependent = false;
    // What the last write that stopped early had written, in the event log's
    // words; empty after a write that finished or sent nothing.
    QString stopReport;
};

TransferState &transferState();
void resetTransferState();

inline constexpr int kTransferSelectionLimit = 300;

enum class WriteKind { Everything = 0, WithoutSizeDependent = 4, WithoutVoltageDependent = 5 };

inline constexpr const char *kAllGroupLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr const char *kAllSubGroups = "0123456789";

inline constexpr const char *kFirmwareMismatchWarning =
    "Firmware Version does not match Firmware Version selected in Program!, use Drive Setup to change Firmware "
    "Version.";
inline constexpr const char *kFirmwareProceedQuestion =
    "Firmware Version does not match Firmware Version selected in Program! Proceed anyway?";

// Exists in the selected flash entry and may be seen with the access option.
bool IsTransferable(int row);

// The program value of the control mode as the register word.
quint16 EncodeParameterValue(int row, int controlMode);
// A word read from the drive into drive memory, with the sign, limit and
// list checks; warns and keeps the program value where the word is refused.
void StoreReceivedValue(int row, quint16 registerValue, int controlMode);
// The value with the decimals its scale gives.
QString FormatTransferValue(float scale, float value);

// A program value the drive would refuse: outside the limits on the register
// grid, or a list code with no entry.
struct RefusedValue
{
    int row = 0;
    QString text; // "F43 Motor Rated Current: 0.3 A (limits 0.4 .. 6.8 A)"
};
QList<RefusedValue> ValuesTheDriveWouldRefuse(const QList<int> &rows, int controlMode);

bool ReadParameterSelection(const QString &groupLetters, const QString &subGroups, int controlMode);
bool ReadAllParameters(int controlMode);

bool WriteParameterGroup(const QString &groupLetters, int lowestNumber, int highestNumber, bool skipSizeDependent,
                         bool skipVoltageDependent, int controlMode);
bool WriteSingleParameter(int row, int controlMode);
bool WriteAllParameters(int controlMode, WriteKind writeKind);

// Identifies the drive and asks about firmware, control mode and model
// differences before a group or single write.
bool CheckDriveBeforeTransmit(bool compareControlMode);

// "F007 ": the code the transfer log lines use.
QString TransferCode(int row);

// The line that names the drive below a question before it is overwritten.
QString DriveAddressDetail();
