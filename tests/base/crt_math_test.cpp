// The show's sines, cosines, square roots and arc tangents: only a double
// argument compiles, the values are the C runtime's double ones, and no
// source of the show calls the <cmath> functions past the wrappers.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/crt_math.h"

namespace {

template <typename T> concept SinTakes = requires(T x) { crt::sin(x); };
template <typename T> concept CosTakes = requires(T x) { crt::cos(x); };
template <typename T> concept SqrtTakes = requires(T x) { crt::sqrt(x); };
template <typename T> concept AtanTakes = requires(T x) { crt::atan(x); };
template <typename Y, typename X> concept Atan2Takes = requires(Y y, X x) { crt::atan2(y, x); };

static_assert(SinTakes<double> && CosTakes<double> && SqrtTakes<double> && AtanTakes<double>);
static_assert(Atan2Takes<double, double>);
// A float phase would otherwise reach sinf and kin through std::sin(float).
static_assert(!SinTakes<float> && !CosTakes<float> && !SqrtTakes<float> && !AtanTakes<float>);
static_assert(!Atan2Takes<float, double> && !Atan2Takes<double, float> && !Atan2Takes<float, float>);
// Integers and long double are refused too: the conversion is written out.
static_assert(!SinTakes<int> && !CosTakes<unsigned> && !SqrtTakes<long double> && !AtanTakes<int>);

TEST(CrtMath, ValuesAreTheDoublePrecisionOnes) {
    // 0.0945f is the warp grid's row step: its float sine differs from the
    // double sine of the same value in the last bits.
    const double inputs[] = {0.0, 0.0945f, 1.0, -2.5, 3.14159265, 1e6, 0.0769f};
    for (double x : inputs) {
        EXPECT_EQ(crt::sin(x), std::sin(x)) << x;
        EXPECT_EQ(crt::cos(x), std::cos(x)) << x;
        EXPECT_EQ(crt::atan(x), std::atan(x)) << x;
        EXPECT_EQ(crt::atan2(x, 0.75), std::atan2(x, 0.75)) << x;
        EXPECT_EQ(crt::sqrt(std::fabs(x)), std::sqrt(std::fabs(x))) << x;
    }
    // The single-precision sine is not what the show wants.
    const float phase = 2.2f;
    EXPECT_NE(static_cast<double>(std::sin(phase)), crt::sin(static_cast<double>(phase)));
}

// Calls of <cmath> transcendentals other than through crt::, in one source
// text: "std::sin(", "sinf(", "::sqrt(", a bare "cos(". Comments are skipped.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

constexpr const char* mathNames[] = {"sin", "cos", "tan", "asin", "acos", "atan", "atan2", "sqrt", "hypot", "sincos"};

// "sin", "sinf" or "sinl" and the like; `plain` tells the first.
bool isLibraryName(const std::string& name, bool& plain) {
    for (const char* base : mathNames) {
        const std::string b = base;
        plain = name == b;
        if (plain || name == b + "f" || name == b + "l") return true;
    }
    return false;
}

std::vector<std::string> directMathCalls(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string code = line.substr(0, line.find("//"));
        std::size_t i = 0;
        while (i < code.size()) {
            if (!isNameChar(code[i]) || (i > 0 && isNameChar(code[i - 1]))) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < code.size() && isNameChar(code[end])) ++end;
            const std::string name = code.substr(i, end - i);
            std::size_t open = end;
            while (open < code.size() && code[open] == ' ') ++open;
            const bool called = open < code.size() && code[open] == '(';
            bool plain = false;
            if (called && isLibraryName(name, plain)) {
                // What stands before the name: a member access, a qualifier or nothing.
                std::string qualifier;
                bool member = false;
                if (i >= 2 && code.compare(i - 2, 2, "::") == 0) {
                    std::size_t q = i - 2;
                    while (q > 0 && isNameChar(code[q - 1])) --q;
                    qualifier = code.substr(q, i - q);  // "crt::", "std::" or "::"
                } else if (i >= 1 && (code[i - 1] == '.' || (i >= 2 && code.compare(i - 2, 2, "->") == 0))) {
                    member = true;
                }
                if (!member && !(qualifier == "crt::" && plain)) {
                    found.push_back(qualifier + name);
                }
            }
            i = end;
        }
    }
    return found;
}

TEST(CrtMath, ScannerFindsDirectCalls) {
    struct Case {
        const char* text;
        size_t calls;
    };
    const Case cases[] = {
        {"double a = std::sin(x);", 1},
        {"float b = sinf(x) + cosf(y);", 2},
        {"double c = ::sqrt(x);", 1},
        {"double d = atan2 (y, x);", 1},
        {"double e = crt::cos(static_cast<double>(phase));", 0},
        {"double f = crt::atan2(y, x) + crt::sqrt(z);", 0},
        {"double g = crt::sinf(x);", 1},
        {"const double s = sinAngle(i); cosPhi = 1;", 0},
        {"x = point.sqrt(); y = it->cos(1);", 0},
        {"// std::sin(x) only in a comment", 0},
        {"y = std::cos(x); // and crt::cos(y)", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(directMathCalls(c.text).size(), c.calls) << c.text;
}

TEST(CrtMath, TheShowCallsNoMathFunctionPastTheWrappers) {
    const std::filesystem::path source = std::filesystem::path(SOURCE_DIR) / "src";
    const std::filesystem::path wrappers = source / "base" / "crt_math.h";
    size_t filesRead = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        const std::filesystem::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
        if (std::filesystem::equivalent(path, wrappers)) continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        ++filesRead;
        for (const std::string& call : directMathCalls(text.str())) {
            ADD_FAILURE() << path << " calls " << call << " directly; use crt:: with a double argument";
        }
    }
    EXPECT_GT(filesRead, 0u) << "no sources under " << source;
}

}  // namespace
