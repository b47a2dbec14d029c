#pragma once
// Loading and storing one entry control of a parameter page: the decimals a
// value is shown with, the clamp onto the values the drive can hold, and how
// a drop-down list is filled. Shared by the group windows and the quick setup.

#include "params/ValueText.h"

#include <QString>
#include <QStringList>

struct ParameterRecord;

// The number an edit's text starts with; 0 when it starts with none.
float ReadNumber(const QString &text);

// "F05 ": letter, two-digit number and a blank; empty for a parameter that
// exists in no control mode.
QString CodePrefix(const ParameterRecord &record);
bool ExistsInSomeMode(const ParameterRecord &record);
// Basic-access parameters are always editable, the others with option L15.
bool EditAllowed(const ParameterRecord &record);

// The record of a bound control; a control without a tag ends the program
// with that text.
ParameterRecord &BoundRecord(int tag, const QString &unboundText);

struct EditField
{
    bool enabled = false;
    QString text;
};
// "-" and disabled when not available.
EditField LoadEditField(const ParameterRecord &record, bool available);
// The text an edit shows when left: its number clamped onto the values the
// drive will hold, with the leaving decimals.
QString LeaveEditText(const ParameterRecord &record, const QString &text);
// Stores the clamped number into the current mode's program memory; true
// when that changed it.
bool StoreEditField(ParameterRecord &record, const QString &text);

struct ListField
{
    bool enabled = false;
    QStringList entries;
    int selected = 0;
    int visibleRows = -1; // -1: left as it was
};
// Unavailable: the single disabled entry "-". A stored code no entry has
// gets the "PARAMETER SETTING DISABLED" warning. A non-list record or one
// with no entry offered in the control mode ends the program.
ListField LoadListField(const ParameterRecord &record, int tag, bool available);
// Stores the code of the selected entry; true when that changed the value.
bool StoreListField(ParameterRecord &record, const QString &selectedText, bool available);
int DropDownRows(int shownEntries);
QString SettingDisabledText(const ParameterRecord &record);

// A stored edit: the overview refreshes itself and the exit question
// protects the change.
void MarkParameterEdited();
