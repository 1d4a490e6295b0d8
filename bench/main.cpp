// usage: kv-bench [GROUP...]
#include "bench/measure.h"
#include "bench/rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace {

constexpr struct {
    std::string_view name;
    void (*run)();
} kGroups[] = {
    {"map", BenchMap},         {"json", BenchJson},         {"plugin", BenchPlugin},
    {"deflate", BenchDeflate}, {"transfer", BenchTransfer}, {"head", BenchHead},
};

} // namespace

int main(int argc, char** argv) try {
    for (int i = 1; i < argc; ++i)
        Expect(std::ranges::any_of(kGroups, [&](auto& group) { return group.name == argv[i]; }),
               "no such group");
    for (const auto& group : kGroups) {
        if (argc == 1 || std::count(argv + 1, argv + argc, group.name) > 0)
            group.run();
    }
    Expect(WereAllLimitsMet(), "a limit was missed");
    return EXIT_SUCCESS;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "bench: %s\n", failure.what());
    return EXIT_FAILURE;
}
