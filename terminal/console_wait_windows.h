// Time on Windows: the performance counter as the console's monotonic clock, local time for
// the BIOS tick count, and waits that sleep until a deadline or until input arrives.
#pragma once

#include <windows.h>

#include <cstdint>

class ConsoleWait {
public:
    ConsoleWait();
    ~ConsoleWait();
    ConsoleWait(const ConsoleWait&) = delete;
    ConsoleWait& operator=(const ConsoleWait&) = delete;

    // Nanoseconds since construction, from QueryPerformanceCounter.
    int64_t now_ns() const;
    // Local wall-clock nanoseconds since midnight at construction.
    int64_t midnight_offset_ns() const { return midnight_offset_ns_; }

    // Sleeps until `input` is signalled or now_ns() reaches `deadline_ns` (negative: no wait at
    // all; INT64_MAX: no deadline). True when input is waiting.
    bool wait(HANDLE input, int64_t deadline_ns);

private:
    LARGE_INTEGER frequency_{}, origin_{};
    int64_t midnight_offset_ns_ = 0;
    HANDLE timer_ = nullptr;
    bool raised_resolution_ = false;  // timeBeginPeriod(1) in force, for a timer without high resolution
};
