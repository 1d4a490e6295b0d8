#include "bench/measure.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRounds = 9;

bool g_bLimitMissed = false;

double TicksOf(const Work& work) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart);
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

double TimeRatio(const Work& ours, const Work& peer) {
    ours();
    peer();
    std::vector<double> ourTimes, peerTimes;
    for (int round = 0; round < kRounds; ++round) {
        ourTimes.push_back(TicksOf(ours));
        peerTimes.push_back(TicksOf(peer));
    }
    return Median(ourTimes) / Median(peerTimes);
}

void Report(const char* name, double value, double limit) {
    std::printf("%s %.3f %g\n", name, value, limit);
    std::fflush(stdout);
    g_bLimitMissed |= value > limit;
}

bool WereAllLimitsMet() {
    return !g_bLimitMissed;
}

void Expect(bool bCondition, const char* what) {
    if (!bCondition)
        throw std::runtime_error(what);
}
