// The entry point of every test program.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include "tests/support/heap-check.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned g_nCasesRun = 0;

// Counts the cases, so that a filter that matches none cannot pass.
struct CaseCounter : doctest::IReporter {
    explicit CaseCounter(const doctest::ContextOptions&) {}

    void test_case_start(const doctest::TestCaseData&) override { ++g_nCasesRun; }

    void report_query(const doctest::QueryData&) override {}
    void test_run_start() override {}
    void test_run_end(const doctest::TestRunStats&) override {}
    void test_case_reenter(const doctest::TestCaseData&) override {}
    void test_case_end(const doctest::CurrentTestCaseStats&) override {}
    void test_case_exception(const doctest::TestCaseException&) override {}
    void subcase_start(const doctest::SubcaseSignature&) override {}
    void subcase_end() override {}
    void log_assert(const doctest::AssertData&) override {}
    void log_message(const doctest::MessageData&) override {}
    void test_case_skipped(const doctest::TestCaseData&) override {}
};

int Fail(const char* reason) {
    std::fprintf(stderr, "%s\n", reason);
    return EXIT_FAILURE;
}

} // namespace

REGISTER_LISTENER("case-counter", 0, CaseCounter);

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::setvbuf(stdout, nullptr, _IONBF, 0); // what a test reported must outlive its crash
    if (!CheckHeapBlocksOnRelease())
        return Fail("cannot watch the heap");

    doctest::Context context(argc, argv);
    const int result = context.run();
    if (context.shouldExit())
        return result;
    if (g_nCasesRun == 0)
        return Fail("no test case matched");
    if (!IsHeapSound())
        return Fail("the heap is damaged");
    return result;
}
