#pragma once
// The keypad's frequency reference: what the entry accepts, and how a value
// becomes the word of the drive's reference register.

#include <QString>
#include <optional>

struct SerialReference;

// Hz x 100 unless a file-defined flash entry's definition file gave its own step.
int KeypadReferenceStep(const SerialReference &reference, int flashIndex);

// Digits with at most one point and at least one digit ("12", "12.5", ".5");
// anything else ("", ".", "1.2.3") is not a reference.
std::optional<double> ParseReferenceText(const QString &text);

// Two decimals with "." whatever the locale.
QString ReferenceText(double value);

struct EncodedReference
{
    quint16 word = 0;
    double value = 0;     // what the word stands for, as the entry shows it
    bool clamped = false; // the register's 16 bits ended the value
};

// The value brought into 0..frequencyBase and encoded with the step. A word
// beyond 16 bits is held at 65535 (never wrapped to a small number), and the
// value shown is then what 65535 stands for, rounded down.
EncodedReference EncodeReference(double value, double frequencyBase, int step);

// The value a reference word stands for (the inverse of the encoding).
double DecodeReference(quint16 word, int step);

// The knob's position (0..100, percent of the base) as a reference, and back.
double KnobReference(int position, double frequencyBase);
int KnobPosition(double value, double frequencyBase);
