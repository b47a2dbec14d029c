#pragma once
// How a parameter's or signal's value becomes text: the decimals each place
// takes from the range step, fixed-decimal text, list entry texts and the
// overview's value text. The rules differ where the places always differed;
// each is named for its use.

#include <QString>

struct ParameterRecord;

// ---- Decimals from the range step ------------------------------------------

// The overview, reports and terminal hints: 1 -> 0, 10 -> 1, 100 -> 2,
// 1000 -> 3, 10000 -> 4 decimals; any other step gives `other`.
int OverviewDecimals(double step, int other);
// Live signals (monitor, trend recorder, status, keypad): up to 1 none, up
// to 10 one ... up to 10000 four, above that `above`.
int SignalDecimals(double step, int above);
// A group page value loaded from program memory: 0..4 for the steps 1, 10,
// 100, 1000, 10000; steps between 10 and 1000 give 2, above 1000 give 4.
int LoadingDecimals(float rangeStep);
// A group page value when its edit is left: the steps 1..10000 give 0..4,
// steps between 100 and 1000 give 2, any other 0.
int LeavingDecimals(float rangeStep);
// The trend cursor read-out: round(step / 10) decimals when below 10, else 2.
int TrendCursorDecimals(double rangeStep);

// ---- Texts -------------------------------------------------------------------

// Fixed-point text with the decimals given, "." as decimal point; never a
// negative zero.
QString FixedDecimalsText(double value, int decimals);
// A live signal's value: fixed decimals, never "-0", at most 10 characters.
QString SignalValueText(double value, int decimals);
// A group page edit's value: fixed decimals, cut to at most 10 characters.
QString ShownValue(float value, int decimals);
// Fixed decimals by the range step (other steps 2), at most 10 characters:
// the overview's value text.
QString ScaledValueText(double value, double step);
// The overview's value of a parameter: numbers by their step, list codes as
// whole numbers, parameter references as the code of the parameter whose
// register is the value minus one ("None" when there is none).
QString OverviewValueText(const ParameterRecord &record, float value);
// The unit of a numeric parameter; "-" for lists and references.
QString OverviewUnit(const ParameterRecord &record);
// The text of the list entry whose code is the rounded value; empty when none.
QString ListEntryText(const ParameterRecord &record, float value);
