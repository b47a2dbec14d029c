/*
 * Holds one constant layout per group kind and answers lookups on it. Each layout lists its seven
 * pages with number ranges, the rows that are lists, the upper number for a group transmit, a
 * skipped range and the backspace rules. Whether a row exists, its page and its list status are
 * all derived by scanning these tables, so a number outside every page range has no row.
 */
#include "GroupPages.h"

namespace {
// clang-format off
const GroupLayout kBasic{
    GroupKind::Basic, 'F',
    {{{"F01 - F10", 1, 10}, {"F11 - F20", 11, 20}, {"F21 - F27", 21, 27}, {"F28 - F36", 28, 36},
      {"F37 - F42", 37, 42}, {"F43 - F50", 43, 50}, {"F51 - F52", 51, 52}}},
    {3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 26, 41, 51, 52},
    99, 0, -1, {}, true,
    "TAG NUMBER BASIC GROUP TITLE NOT FOUND!", "TAG NUMBER BASIC GROUP UNIT NOT FOUND!",
    "TAG NUMBER GROUP BASIC TR-BUTTON NOT FOUND!"};

// The advanced pages cover 0–47 and 54–55, and the skipped range 48–53 fills the gap. The basic
// layout's range 0..-1 is empty, so isSkipped is false for every basic number.
const GroupLayout kAdvanced{
    GroupKind::Advanced, 'C',
    {{{"C00 - C10", 0, 10}, {"C11 - C13", 11, 13}, {"C14 - C26", 14, 26}, {"C27 - C29", 27, 29},
      {"C30 - C39", 30, 39}, {"C40 - C47", 40, 47}, {"C54 - C55", 54, 55}}},
    {0, 1, 3, 5, 7, 9, 10, 13, 14, 15, 26, 30, 40, 41, 42, 43, 46, 47, 55},
    999, 48, 53, {13, 14, 15, 26}, false,
    "TAG NUMBER ADVANCED GROUP TITLE NOT FOUND!", "TAG NUMBER ADVANCED GROUP TAG NOT FOUND!",
    "TAG NUMBER ADVANCED GROUP TR-BUTTON NOT FOUND!"};
// clang-format on
} // namespace

QString GroupLayout::fieldMissing(int listNumber) const
{
    if (kind == GroupKind::Basic)
        return QStringLiteral("TAG NUMBER GROUP BASIC FIELD NOT FOUND!");
    // For example, list number 12 gives "TAG NUMBER 12 FIELD NOT FOUND!"; the basic group uses one
    // fixed text instead.
    return QStringLiteral("TAG NUMBER ") + QString::number(listNumber) + QStringLiteral(" FIELD NOT FOUND!");
}

const GroupLayout &groupLayout(GroupKind kind)
{
    return kind == GroupKind::Basic ? kBasic : kAdvanced;
}

QString rowName(char letter, int number)
{
    return QLatin1Char(letter) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

int pageOfNumber(const GroupLayout &layout, int number)
{
    // A linear scan over the seven page ranges with inclusive bounds; the first range that matches
    // wins.
    for (int p = 0; p < kGroupPageCount; ++p)
        if (number >= layout.pages[std::size_t(p)].first && number <= layout.pages[std::size_t(p)].last)
            return p;
    return -1;
}

bool hasRow(const GroupLayout &layout, int number)
{
    return pageOfNumber(layout, number) >= 0;
}

bool isListRow(const GroupLayout &layout, int number)
{
    return layout.listNumbers.contains(number);
}

bool isSkipped(const GroupLayout &layout, int number)
{
    return number >= layout.skippedFirst && number <= layout.skippedLast;
}

QList<int> pageNumbers(const GroupLayout &layout, int page)
{
    QList<int> numbers;
    if (page < 0 || page >= kGroupPageCount)
        return numbers;
    // Both bounds are inclusive: the page "F21 - F27" yields 21 through 27, seven numbers.
    for (int n = layout.pages[std::size_t(page)].first; n <= layout.pages[std::size_t(page)].last; ++n)
        numbers << n;
    return numbers;
}
