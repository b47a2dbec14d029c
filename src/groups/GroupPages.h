#pragma once
// The two parameter group windows as tables: their pages, which numbers are
// drop-down lists, and the few points where the windows differ. The windows
// build their rows from these tables alone.

#include <QList>
#include <QString>

#include <array>

enum class GroupKind { Basic, Advanced };

struct GroupPage
{
    const char *caption;
    int first;
    int last;
};

inline constexpr int kGroupPageCount = 7;

struct GroupLayout
{
    GroupKind kind;
    char letter;
    std::array<GroupPage, kGroupPageCount> pages;
    QList<int> listNumbers; // rows with a drop-down list instead of a numeric edit
    int groupUpperNumber;   // upper number of Transmit Group
    // Parameters of the group without a row, passed over by the binding.
    int skippedFirst = 0;
    int skippedLast = -1;
    // Lists that ignore Backspace; empty with allListsIgnoreBackspace.
    QList<int> backspaceIgnoredLists;
    bool allListsIgnoreBackspace = false;
    // The binding's table error texts.
    const char *titleMissing;
    const char *unitMissing;
    const char *buttonMissing;
    QString fieldMissing(int listNumber) const;
};

const GroupLayout &groupLayout(GroupKind kind);

// "F07", "C00": the object name of a row's entry control and the stem of its
// label, unit and transmit button names.
QString rowName(char letter, int number);
bool hasRow(const GroupLayout &layout, int number);
bool isListRow(const GroupLayout &layout, int number);
bool isSkipped(const GroupLayout &layout, int number);
// The page of a row's number; -1 without a row.
int pageOfNumber(const GroupLayout &layout, int number);
// The numbers of a page's rows, in order.
QList<int> pageNumbers(const GroupLayout &layout, int page);
