// Float-to-integer conversion with the result the show's x86 code got for
// every input: truncation toward zero, and the integer indefinite value
// (INT_MIN) for NaN and for values outside the 32-bit range. C++ leaves those
// conversions undefined; the show meets them (a NaN camera, for one).
#pragma once

#include <cstdint>
#include <limits>

inline int32_t truncToInt32(double value) {
    // The comparisons are false for NaN, which falls through to INT_MIN.
    if (value > -2147483649.0 && value < 2147483648.0) {
        return static_cast<int32_t>(value);
    }
    return std::numeric_limits<int32_t>::min();
}
