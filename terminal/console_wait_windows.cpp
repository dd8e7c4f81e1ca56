#include "terminal/console_wait_windows.h"

#include <mmsystem.h>

namespace {

// From Windows 10 1803: a waitable timer not bound to the 15.6 ms system tick.
constexpr DWORD HIGH_RESOLUTION_TIMER = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

constexpr int64_t NS_PER_SECOND = 1'000'000'000;

int64_t local_time_since_midnight_ns() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int64_t seconds = (int64_t{now.wHour} * 60 + now.wMinute) * 60 + now.wSecond;
    return seconds * NS_PER_SECOND + int64_t{now.wMilliseconds} * 1'000'000;
}

}  // namespace

ConsoleWait::ConsoleWait() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&origin_);
    midnight_offset_ns_ = local_time_since_midnight_ns();
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, HIGH_RESOLUTION_TIMER, TIMER_ALL_ACCESS);
    if (!timer_) {
        // An older Windows: a plain timer, with the system tick raised to 1 ms while we run so
        // that a 14 ms retrace wait is not rounded up to 15.6 or 31.2 ms.
        timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        raised_resolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
}

ConsoleWait::~ConsoleWait() {
    if (timer_) CloseHandle(timer_);
    if (raised_resolution_) timeEndPeriod(1);
}

int64_t ConsoleWait::now_ns() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int64_t ticks = now.QuadPart - origin_.QuadPart;
    const int64_t f = frequency_.QuadPart;
    return ticks / f * NS_PER_SECOND + ticks % f * NS_PER_SECOND / f;
}

bool ConsoleWait::wait(HANDLE input, int64_t deadline_ns) {
    if (deadline_ns < 0) return WaitForSingleObject(input, 0) == WAIT_OBJECT_0;
    if (deadline_ns == INT64_MAX) return WaitForSingleObject(input, INFINITE) == WAIT_OBJECT_0;
    const int64_t left = deadline_ns - now_ns();
    if (left <= 0) return WaitForSingleObject(input, 0) == WAIT_OBJECT_0;
    // Relative due times are negative, in units of 100 ns; rounded up, never early.
    LARGE_INTEGER due;
    due.QuadPart = -((left + 99) / 100);
    if (timer_ && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
        const HANDLE handles[2] = {input, timer_};
        return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0;
    }
    const DWORD ms = static_cast<DWORD>((left + 999'999) / 1'000'000);
    return WaitForSingleObject(input, ms) == WAIT_OBJECT_0;
}
