// libFuzzer target for the flash definition reader. The input is the file;
// the tables are the built-in ones. Besides crashes it stops on any result
// that breaks what the reader promises its callers.

#include "params/BuiltInTables.h"
#include "params/FlashDefinitionReader.h"
#include "params/ParameterDatabase.h"

#include <QBuffer>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
// Only the five powers of ten from 1 to 10000 pass; both record steps and the serial reference
// step must be one of them.
bool allowedStep(float step)
{
    return step == 1 || step == 10 || step == 100 || step == 1000 || step == 10000;
}

void require(bool condition)
{
    // abort makes libFuzzer record the input as a crash; returning instead would let a broken
    // promise pass silently.
    if (!condition)
        std::abort();
}

// Compares a record the reader returned with the built-in record at the same position. List number
// and code must be unchanged, the range finite and ordered, every mode value inside it, and list
// and text sizes within their limits.
void checkRecord(const ParameterRecord &r, const ParameterRecord &before)
{
    require(r.listNumber == before.listNumber && r.code == before.code);
    require(std::isfinite(r.minimum) && std::isfinite(r.maximum) && r.minimum <= r.maximum);
    require(allowedStep(r.rangeStep));
    for (float v : r.values)
        require(std::isfinite(v) && v >= r.minimum && v <= r.maximum);
    require(r.listItems.size() <= kListItemCapacity);
    require(r.title.size() <= kTitleLength && r.unit.size() <= kUnitLength);
}

// Keeps only the texts, so lists are compared without their item values.
QStringList texts(const QList<ListItem> &items)
{
    QStringList out;
    for (const ListItem &item : items)
        out << item.text;
    return out;
}

int hexCode(const QString &text)
{
    bool ok = false;
    // The first two characters are read as hex: "0A-Stop" gives 10, and text that does not parse
    // gives -1, which then fails the ascending check below.
    const int code = text.left(2).toInt(&ok, 16);
    return ok ? code : -1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The static initialiser builds the tables once per process, not once per input, and every
    // later input reads the same tables.
    static const bool built = [] {
        BuildStartupTables();
        return true;
    }();
    (void)built;

    // The input is wrapped in a QBuffer so the reader works on an in-memory device.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const ParameterDatabase &db = parameterDatabase();
    const FlashReadResult result = ReadFlashDefinition(buffer, db.ParameterTable, db.SignalTable);

    if (!result.ok()) {
        require(result.error->fault != FlashFault::FileError); // a buffer always reads
        require(!FlashFaultMessages(*result.error).isEmpty());
        // Input "a\nb" holds one newline, so a reported error line may be at most 2.
        require(result.error->line >= 0 && result.error->line <= bytes.count('\n') + 1);
        // A failed read must return no partially filled definition.
        require(result.definition.parameters.empty() && result.definition.signalRecords.empty());
        return 0;
    }

    const FlashDefinition &d = result.definition;
    require(d.hasFlashName && d.hasFlashNumber && d.flashName.size() <= 35);
    if (d.serial.limitsGiven)
        require(d.serial.referenceMaximum >= d.serial.referenceMinimum && allowedStep(d.serial.referenceStep));
    for (const auto &[position, r] : d.parameters) {
        // Parameter results are keyed by position in the built-in table and must point inside it.
        require(position >= 0 && size_t(position) < db.ParameterTable.size());
        const ParameterRecord &before = db.ParameterTable[size_t(position)];
        checkRecord(r, before);
        require(r.editType == before.editType);
        // With edit type 1 and texts that differ from the built-in list, the file has supplied its
        // own list. Its hex codes must then strictly ascend and lie in the rounded range: with
        // range 0..3, items 00, 01, 03 pass, but 02 followed by 01 aborts.
        if (r.editType == 1 && texts(r.listItems) != texts(before.listItems)) {
            int previous = -1;
            for (const ListItem &item : r.listItems) {
                const int code = hexCode(item.text);
                require(code > previous && code >= std::nearbyint(r.minimum) && code <= std::nearbyint(r.maximum));
                previous = code;
            }
            // An empty replacement list leaves previous at -1 and aborts.
            require(previous >= 0);
        }
    }
    for (const auto &[position, r] : d.signalRecords) {
        require(position >= 0 && size_t(position) < db.SignalTable.size());
        // Signals get the shared record checks only; edit type and list codes are not compared.
        checkRecord(r, db.SignalTable[size_t(position)]);
    }
    return 0;
}
