// Timing and reporting for the benchmark's rows.
#pragma once

#include <functional>

using Work = std::function<void()>;

// Runs the two in turn, several times after a warm-up, and gives our median time over the peer's.
double TimeRatio(const Work& ours, const Work& peer);

// Prints "NAME VALUE LIMIT", and remembers a value above its limit.
void Report(const char* name, double value, double limit);
bool WereAllLimitsMet();

// Ends the benchmark when a measured piece of work did not do its job.
void Expect(bool bCondition, const char* what);
