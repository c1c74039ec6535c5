// How a number in the mesh text is read: its characters, where it stops, its value.
//
// The accepted language is that of the first reader, which folded CR LF pairs and then took
// the count with `stream >> int` and each value with `stream >> float` in the classic
// locale. Every rule of that extraction is kept here: which characters a number takes,
// where it stops, what is refused (a number cut inside its exponent, a value beyond a
// float, letters) and what is not (a leading '+', a value that underflows to a subnormal
// or to zero, anything after the last vertex). Inline, as every value of a mesh passes
// through takeNumber in the loops that call it.
#pragma once

#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <system_error>

#include "platform/crt.h"

namespace meshText {

// The classic locale's white space, which extraction skips before a number.
constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline const char* skipSpace(const char* p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    return p;
}

constexpr bool isNumberCharacter(char c) {
    return isDigit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

// The end of the characters float extraction takes from p (not white space): an optional
// sign, digits with at most one point, and an exponent once a digit has been seen. Null
// when what it takes is no number: no digit before the exponent, or an exponent cut short
// ("1e", "2.5E-"), which extraction takes whole and then refuses.
inline const char* numberEnd(const char* p, const char* end) {
    if (p < end && (*p == '+' || *p == '-')) ++p;
    bool digits = false;
    while (p < end && isDigit(*p)) ++p, digits = true;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) ++p, digits = true;
    }
    if (!digits) return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q == end || !isDigit(*q)) return nullptr;
        while (q < end && isDigit(*q)) ++q;
        p = q;
    }
    return p;
}

enum class Conversion { ok, outOfRange };

// The value of a number numberEnd found, [begin, end). Rounds as extraction's strtof does,
// which keeps an underflow (a subnormal, or zero) and refuses an overflow.
inline Conversion convert(const char* begin, const char* end, float& value) {
    if (*begin == '+') ++begin;  // from_chars takes no '+'
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec == std::errc{} && result.ptr == end) return Conversion::ok;

    // Out of range is rare: decide it as strtof in the classic locale does (extraction's
    // own conversion), on a terminated copy.
    std::string copy;
    try {
        copy.assign(begin, end);
    } catch (const std::bad_alloc&) {
        return Conversion::outOfRange;
    }
    char* stop = nullptr;
    value = strtofClassic(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size()) return Conversion::outOfRange;
    if (value == HUGE_VALF || value == -HUGE_VALF) return Conversion::outOfRange;
    return Conversion::ok;
}

// Why a run of values stopped short.
enum class StopKind { none, end, notANumber, outOfRange, unread };

// Takes one number at p (not white space, before end) into value; returns where it ends,
// or null after saying in stop why there is none. Only the number's own characters and
// the one after them are looked at.
inline const char* takeNumber(const char* p, const char* end, float& value, StopKind& stop) {
    // Nearly every number starts with a digit or a minus and ends at white space; then
    // from_chars takes exactly what extraction takes, and its value is the same. A '-'
    // must be followed by a digit or a point, or from_chars would take "-inf".
    if (isDigit(*p) || (*p == '-' && p + 1 < end && (isDigit(p[1]) || p[1] == '.'))) {
        const std::from_chars_result result = std::from_chars(p, end, value);
        if (result.ec == std::errc{} && (result.ptr == end || isSpace(*result.ptr))) {
            return result.ptr;
        }
    }
    const char* const numberStop = numberEnd(p, end);
    if (numberStop == nullptr) {
        stop = StopKind::notANumber;
        return nullptr;
    }
    if (convert(p, numberStop, value) != Conversion::ok) {
        stop = StopKind::outOfRange;
        return nullptr;
    }
    return numberStop;
}

}  // namespace meshText
