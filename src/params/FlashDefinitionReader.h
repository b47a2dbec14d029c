#pragma once
// Reads a flash definition file: the differences of one drive firmware from
// the built-in definitions. The reader only reads; it checks every line
// against the tables it is given and returns the records it would replace, or
// the first fault with its line. Applying the result is the loader's job.

#include "params/ParameterRecord.h"
#include "params/SerialReference.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class QIODevice;

enum class FlashFault {
    FileError, // the stream could not be read
    FlashNumberTooLong,
    ParametersBeforeNumber,
    ParametersBeforeName,
    ParametersBeforeNumberAndName, // both messages, the number's first
    TooManyFields,
    TooFewFields,
    UnknownLine,
    ValueOutOfRange, // also a step that is no power of ten up to 10000
    IsList,
    IsNotList,
    RangeCheck,
    UnknownType,
    UnknownParameter,
    UnknownMonitorParameter,
    ListHeaderMissingAtEnd,
    ListHeaderMismatch,
    ListEndMissing,
    ListItemTooShort,
    ListItemCode,
    ListItemOrder,
    ListItemRange,
    ListTooLong,
    ListItemFields,
    ListEmpty,
    DefaultNotInList,
    NameMissing,
    NumberMissing,
    SerialMaxBelowMin,
    SerialStepZero,
    SerialStepWrong,
};

struct FlashReadError
{
    FlashFault fault = FlashFault::FileError;
    int line = 0; // 1-based; 0 for the checks made at the end of the file
    QString id;   // identification of the parameter or signal, where the text names it
};

// The texts shown for a fault, each to follow the file name (two for
// ParametersBeforeNumberAndName, none for FileError, which shows "FILE ERROR!").
QStringList FlashFaultMessages(const FlashReadError &error);

struct FlashDefinition
{
    bool hasFlashNumber = false;
    int flashNumber = 0; // read, never compared with the entry being activated
    bool hasFlashName = false;
    QString flashName;
    // As far as the file was read; limitsGiven is the pending flag of the
    // last H, L or P line and counts only when the file was read without fault.
    SerialReference serial;
    // Position in the table -> the whole record as the file leaves it.
    std::map<int, ParameterRecord> parameters;
    std::map<int, ParameterRecord> signalRecords;
};

struct FlashReadResult
{
    FlashDefinition definition;
    std::optional<FlashReadError> error;
    bool ok() const { return !error.has_value(); }
};

// Reads single-byte lines (CR LF, or LF alone) from the device. The tables
// are what the file is checked against and changes; they are not modified.
FlashReadResult ReadFlashDefinition(QIODevice &in, const std::vector<ParameterRecord> &parameters,
                                    const std::vector<ParameterRecord> &signalRecords);
