/*
 * Turns the reference entry's text into a value, a value into the drive's reference word and back,
 * and maps the knob's positions onto the frequency base. The step from KeypadReferenceStep is the
 * multiplier used by both EncodeReference and DecodeReference, so a word decoded with the same
 * step gives back the value that was sent.
 */
#include "keypad/KeypadReference.h"

#include "params/DriveModels.h"
#include "params/SerialReference.h"

#include <QLocale>
#include <cmath>

int KeypadReferenceStep(const SerialReference &reference, int flashIndex)
{
    // A step of 0 would send 0 for every reference.
    if (flashIndex > kLastBuiltInFlashIndex && reference.limitsGiven && reference.referenceStep > 0)
        return reference.referenceStep;
    // The default step gives two decimals of Hz in the word: 12.34 Hz with step 100 becomes 1234.
    return 100;
}

std::optional<double> ParseReferenceText(const QString &text)
{
    int points = 0;
    int digits = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    // The C locale makes "." the decimal point whatever the system locale.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString ReferenceText(double value)
{
    return QLocale::c().toString(value, 'f', 2);
}

EncodedReference EncodeReference(double value, double frequencyBase, int step)
{
    EncodedReference r;
    // Zero, negative and NaN values (NaN fails the > test too) give the default word 0 with value
    // 0.
    if (!(value > 0) || step <= 0)
        return r;
    // A base of 0 means it is not known yet, so no upper cap is applied.
    if (frequencyBase > 0 && value > frequencyBase)
        value = frequencyBase;
    const double word = std::round(value * step);
    // With step 100 and value 700, the word would be 70000. It is held at 65535, and the value
    // shown is floor(655.35 × 100) / 100, which is 655.35.
    if (word > 65535.0) {
        r.word = 65535;
        r.clamped = true;
        r.value = std::floor(65535.0 / step * 100.0) / 100.0;
        return r;
    }
    r.word = quint16(word);
    r.value = value;
    return r;
}

double DecodeReference(quint16 word, int step)
{
    return step > 0 ? word / double(step) : 0;
}

double KnobReference(int position, double frequencyBase)
{
    if (!(frequencyBase > 0))
        return 0;
    // Position 50 with base 60 gives 30.
    const double value = std::clamp(position, 0, 100) / 100.0 * frequencyBase;
    return std::min(value, frequencyBase);
}

int KnobPosition(double value, double frequencyBase)
{
    if (!(frequencyBase > 0))
        return 0;
    // Value 45 with base 60 gives position 75. Values above the base still stop at 100.
    return std::clamp(int(std::lround(value / frequencyBase * 100.0)), 0, 100);
}
