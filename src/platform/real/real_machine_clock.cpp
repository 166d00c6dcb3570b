// The real machine's refresh clock: a timer thread with absolute deadlines at
// the emulated display's rate, the refresh callback on it, the frame boundary
// the show waits at, and the BIOS tick origin from the local time of day.
#include "platform/real/real_machine.h"

#include <time.h>

#include <cerrno>
#include <ctime>

#include "platform/bios.h"
#include "platform/program.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;

timespec timespecOf(int64_t nanoseconds) {
    timespec spec{};
    spec.tv_sec = static_cast<time_t>(nanoseconds / nanosecondsPerSecond);
    spec.tv_nsec = static_cast<long>(nanoseconds % nanosecondsPerSecond);
    return spec;
}

int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * nanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

// Ticks at 1193182 / 65536 per second since midnight.
uint32_t RealMachine::localTimeInTicks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
    return static_cast<uint32_t>(seconds * static_cast<double>(biosTimerInputHertz) /
                                 static_cast<double>(biosTimerDivisor)) %
           biosTicksPerDay;
}

void RealMachine::timerLoop() {
    // Absolute deadlines: refresh n begins n / 70.086 s after the start, so
    // no error accumulates however late a wake-up comes.
    const int64_t start = monotonicNanoseconds();
    for (uint32_t n = 1; !timerStopping.load(); ++n) {
        timespec deadline = timespecOf(start + int64_t{n} * nanosecondsPerSecond * 1000 / displayRefreshMilliHertz);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        if (timerStopping.load()) break;
        audioOutput.refresh(n);
        void (*callback)() = timerCallback.load();
        if (callback != nullptr && !timerEnded.load()) {
            try {
                callback();
            } catch (const ProgramEnd& end) {
                // The callback ended the program: the show's thread ends it
                // at its next frame boundary or key call.
                timerCallback.store(nullptr);
                timerEndStatus.store(end.status);
                timerEnded.store(true);
                {
                    std::lock_guard<std::mutex> guard(keysMutex);
                }
                keysChanged.notify_all();
            }
        }
        {
            std::lock_guard<std::mutex> guard(clockMutex);
            refreshCounter.store(n);
        }
        clockChanged.notify_all();
    }
}

void RealMachine::rethrowTimerEnd() {
    if (timerEnded.exchange(false)) throw ProgramEnd{timerEndStatus.load()};
}

void RealMachine::frameBoundary() {
    rethrowTimerEnd();
    // With a window, the main thread shows a copy of display memory at the
    // monitor's pace; without one, in the terminal at the terminal's pace.
    // When neither can show it nothing does; the pacing is the same.
    if ((graphical || terminalPicture) && shownMode != DisplayMode::text) handOffDisplay();
    std::unique_lock<std::mutex> guard(clockMutex);
    const uint32_t seen = refreshCounter.load();
    clockChanged.wait(guard, [&] { return refreshCounter.load() != seen || timerEnded.load(); });
    guard.unlock();
    rethrowTimerEnd();
}
