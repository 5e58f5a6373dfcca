// The page module's number formatting (explorer/wasm_compat.h, the std::to_chars that
// Debian's emscripten lacks), run in node: every value printf's "%.*f" of the same
// precision, and the shortest decimals the fewest that read back by strtod, for values
// of every size, halfway cases and the tables' own. Built with em++ like the module;
// prints each difference and ends with status 1 when there is one.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

int failures = 0;

std::string printed(double v, int precision) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", precision, v);
    return buf;
}

void check_fixed(double v, int precision) {
    char buf[512];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    const std::string got = ec == std::errc() ? std::string(buf, p) : "(error)";
    const std::string want = printed(v, precision);
    if (got != want && ++failures <= 20)
        std::printf("%.17g with %d decimals: %s, printf %s\n", v, precision, got.c_str(), want.c_str());
}

void check_shortest(double v) {
    char buf[512];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    const std::string got = ec == std::errc() ? std::string(buf, p) : "(error)";
    std::string want;
    for (int d = 0; d <= 340; ++d) {
        want = printed(v, d);
        if (std::strtod(want.c_str(), nullptr) == v) break;
    }
    if (got != want && ++failures <= 20) std::printf("%.17g shortest: %s, reference %s\n", v, got.c_str(), want.c_str());
}

}  // namespace

int main() {
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.005, 0.005, 0.015, 1e-300,
                                  -1e-300, 5e-324, 1e22, 9.2e18, 9.3e18, 1e300, 4503599627370496.5,
                                  9007199254740993.0, 35.412, 139.201, -146.929, 34.3, 864231.298, 0.2360571,
                                  28000000.0, 15250.0, 0.999999999, 123456789.125, 0.1, 0.2, 0.3};
    std::mt19937_64 random(20240517);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-30, 25), cents(-10000000, 10000000);
    for (int i = 0; i < 20000; ++i) values.push_back(unit(random) * std::pow(10.0, scale(random)));
    // Numbers as the tables write them: cents, thousandths, halves of the last digit.
    for (int i = 0; i < 20000; ++i) {
        const int c = cents(random);
        values.push_back(c / 100.0);
        values.push_back(c / 1000.0);
        values.push_back((c + 0.5) / 100.0);
    }
    for (const double v : values) {
        for (int precision = 0; precision <= 24; ++precision) check_fixed(v, precision);
        if (std::fabs(v) < 1e17) check_shortest(v);
    }
    std::printf("%zu values, %d differences\n", values.size(), failures);
    return failures == 0 ? 0 : 1;
}
