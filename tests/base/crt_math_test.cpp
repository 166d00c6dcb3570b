// The show's sines, cosines, square roots and arc tangents: only a double
// argument compiles, the values are the C runtime's double ones, and no
// source of the show calls the <cmath> functions past the wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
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
std::vector<std::string> directMathCalls(const std::string& text) {
    static const std::regex call(
        R"(([A-Za-z_][\w:]*::|::|\b)(sin|cos|tan|asin|acos|atan|atan2|sqrt|hypot|sincos)(f|l)?\s*\()");
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string code = line.substr(0, line.find("//"));
        for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            // A member call such as point.sqrt( or a name ending in sin( is not the library's.
            const std::ptrdiff_t start = m.position(0);
            if (start > 0 && m[1].length() == 0) {
                const char before = code[static_cast<size_t>(start - 1)];
                if (before == '.' || before == '>' || std::isalnum(static_cast<unsigned char>(before)) || before == '_')
                    continue;
            }
            if (m[1] == "crt::" && m[3].length() == 0) continue;
            found.push_back(m.str(0));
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
