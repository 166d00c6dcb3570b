// The show's sines, cosines, square roots and arc tangents: the C runtime's
// double-precision functions and nothing else. Only a double argument is
// accepted; a float (or any other type) picks the deleted template, so a
// float phase can never silently reach sinf/cosf through an overload the way
// std::sin(float) does. Convert to double at the call.
#pragma once

#include <cmath>

namespace crt {

inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double sqrt(double x) { return std::sqrt(x); }
inline double atan(double x) { return std::atan(x); }
inline double atan2(double y, double x) { return std::atan2(y, x); }

template <typename T> double sin(T) = delete;
template <typename T> double cos(T) = delete;
template <typename T> double sqrt(T) = delete;
template <typename T> double atan(T) = delete;
template <typename Y, typename X> double atan2(Y, X) = delete;

}  // namespace crt
