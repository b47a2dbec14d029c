#pragma once
// One hexadecimal digit of a text, in either case, as files and frames
// carry them.

// 0 to 15, or -1 when c is no hexadecimal digit. Takes char, QChar::unicode()
// and the like alike: a negative char widens to no digit.
constexpr int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    return -1;
}
