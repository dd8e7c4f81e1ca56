// The /proc parsers on awkward text, and the probes on this very process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "bench/proc_probe.h"

namespace {

TEST(ProcProbe, AddsUserAndSystemTicksWhateverTheCommandName) {
    // Fields 3 to 22, from the state on: 250 and 31 stand at 14 and 15, and the numbers around
    // them differ, so an offset by one changes the sum.
    const char* tail = " S 1 2 3 4 5 6 7 8 9 10 250 31 0 0 20 0 1 0 99 1000 50\n";
    struct Case {
        const char* name;
        std::string stat;
        std::optional<long long> ticks;
    };
    const Case cases[] = {
        {"plain", std::string("42 (vesk-edit)") + tail, 281},
        {"blanks and parentheses", std::string("42 (a ) b (c))") + tail, 281},
        {"cut short", "42 (vesk-edit) S 1 2 3", std::nullopt},
        {"no name", "42 vesk-edit S", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stat_cpu_ticks(c.stat), c.ticks);
    }
}

TEST(ProcProbe, ReadsNamedKilobyteLines) {
    // VmHWMx shares its first letters with VmHWM, and the blanks after the colon vary in kind and
    // number.
    const char* status = "Name:\tvesk-edit\nVmPeak:\t   9000 kB\nVmHWM:\t    4321 kB\nVmHWMx:\t1 kB\n";
    EXPECT_EQ(status_kb(status, "VmHWM"), 4321);
    EXPECT_EQ(status_kb(status, "VmPeak"), 9000);
    EXPECT_EQ(status_kb(status, "VmRSS"), std::nullopt);
    EXPECT_EQ(status_kb(status, "Name"), std::nullopt);  // not a number
}

TEST(ProcProbe, SeesThisProcessWorkAndGrow) {
    auto before = cpu_time(getpid());
    ASSERT_TRUE(before);
    const std::clock_t start = std::clock();
    // Spins on CPU time, not wall time, since sleeping would add nothing to the counters; 50 ms
    // spans several 10 ms ticks.
    while (std::clock() - start < CLOCKS_PER_SEC / 20) {  // 50 ms of CPU
    }
    // Filling with 1 writes to every page, which makes the memory resident.
    std::vector<char> touched(32 << 20, 1);  // 32 MiB made resident
    // The volatile copy gives the vector a visible use, so that the fill is not optimized away.
    volatile char kept = touched[touched.size() / 2];
    (void)kept;
    auto after = cpu_time(getpid());
    ASSERT_TRUE(after);
    // The sum grows whether or not the kernel keeps a schedstat.
    EXPECT_GT(after->stat_ms + after->exact_ms.value_or(0), before->stat_ms + before->exact_ms.value_or(0));
    auto rss = peak_rss_kb(getpid());
    ASSERT_TRUE(rss);
    EXPECT_GE(*rss, 32 * 1024);
    // There is no /proc/-1, so the read fails.
    EXPECT_EQ(cpu_time(-1), std::nullopt);
}

}  // namespace
