// The soak run: hours of seeded random use of the headless shell, and the peak memory it leaves behind.
//   soak [--minutes N] [--warm-up-ms MS] [--seed S] [--clock HH:MM:SS] [--margin-kb K] [--no-memory-check]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/state.h"
#include "front/headless/headless.h"
#include "invariants.h"
#include "pc/machine.h"
#include "run_folder.h"
#include "soak_plan.h"
#include "windows/windows.h"

namespace {

struct Options {
    int64_t runMs = 60 * 60 * 1000;
    int64_t warmUpMs = 60 * 1000;
    uint64_t seed = 1;
    // This is 85500 seconds, so midnight comes 900 seconds into the run: after the default
    // warm-up, within the default hour.
    double clockSeconds = 23 * 3600.0 + 45 * 60.0;   // the run crosses midnight
    long marginKb = 2048;
    bool checkMemory = true;
};

// Exits with 2, which keeps a wrong command line apart from a failed soak, which returns 1.
[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "soak: %s\nusage: soak [--minutes N] [--warm-up-ms MS] [--seed S] [--clock HH:MM:SS]"
                 " [--margin-kb K] [--no-memory-check]\n",
                 why);
    std::exit(2);
}

// Accepts a whole decimal number of zero or more. Text such as "12x" leaves end at the x and is
// refused, as are an empty string and a negative number.
long long Number(const char* text, const char* what) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (!text[0] || *end || v < 0) Usage(what);
    return v;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Advances the loop's own i, so the value is consumed here and not parsed as the next
        // option.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "--minutes") {
            o.runMs = Number(value(), "--minutes takes whole minutes") * 60 * 1000;
        } else if (a == "--warm-up-ms") {
            o.warmUpMs = Number(value(), "--warm-up-ms takes whole milliseconds");
        } else if (a == "--seed") {
            o.seed = static_cast<uint64_t>(Number(value(), "--seed takes a whole number"));
        } else if (a == "--clock") {
            auto c = front::ParseClock(value());
            if (!c) Usage("--clock takes HH:MM:SS[.hh]");
            o.clockSeconds = *c;
        } else if (a == "--margin-kb") {
            o.marginKb = static_cast<long>(Number(value(), "--margin-kb takes whole kilobytes"));
        } else if (a == "--no-memory-check") {
            o.checkMemory = false;
        } else {
            Usage(("unknown option " + a).c_str());
        }
    }
    // Zero is refused for both lengths, and equal lengths too, since the second leg must go beyond
    // the first.
    if (o.runMs <= 0 || o.warmUpMs <= 0 || o.warmUpMs >= o.runMs) Usage("the warm-up must be shorter than the run");
    return o;
}

// Peak resident memory of this process so far, in kB (VmHWM of /proc/self/status).
long PeakResidentKb() {
    // The label is six characters long, hence the + 6; strtol skips the blanks after it and stops
    // at the unit. If the line cannot be found the result is -1, which later fails the memory
    // check instead of passing it.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int WindowsInUse() {
    int n = 0;
    for (int s = 1; s <= kWindowSlots; s++) n += WindowSlot(s)->layer > 0;
    return n;
}

// The outcome of one run, with the process's peak memory as it stood when that run ended.
struct Leg {
    front::HeadlessResult result;
    long peakKb;
    double realSeconds;
};

// Both legs get the same script and starting clock and differ only in untilMs, so the longer one
// repeats the shorter before going on. The invariants are checked here after each leg, while its
// final state is still in place.
Leg RunFor(const fuzz::SoakPlan& plan, const Options& o, int64_t untilMs) {
    front::HeadlessOptions h;
    h.script = plan.script;
    h.clockSeconds = o.clockSeconds;
    h.untilMs = untilMs;
    auto start = std::chrono::steady_clock::now();
    Leg leg;
    leg.result = front::RunHeadless(h);
    leg.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This peak belongs to the whole process and cannot fall, so the second leg's figure includes
    // the first's.
    leg.peakKb = PeakResidentKb();
    fuzz::CheckShellInvariants();
    return leg;
}

// Apart from the leg's own figures, the numbers come from the live machine and desk, so each leg
// must be reported before the next one starts.
void Report(const char* what, int64_t untilMs, const Leg& leg) {
    std::printf("soak: %-10s %8lld virtual ms in %6.1f s: peak resident %ld kB; beeps %d, errors %.0f, "
                "windows %d, queued %.0f\n",
                what, static_cast<long long>(pc::M().timeUs / 1000), leg.realSeconds, leg.peakKb, pc::M().beeps,
                static_cast<double>(desk.errorCount), WindowsInUse(), static_cast<double>(desk.queueCount));
    // The machine counts microseconds: a 60000 ms leg has to reach 60000000.
    if (pc::M().timeUs < untilMs * 1000) std::printf("soak: the shell ended before %lld ms\n", static_cast<long long>(untilMs));
}

}  // namespace

int main(int argc, char** argv) {
    Options o = ParseOptions(argc, argv);
    // Must come before the scripts are written, because WriteRunFile puts them in the current
    // directory.
    fuzz::EnterRunFolder("tivora-soak");
    // The plan is made once for the full length; the warm-up plays only its beginning.
    fuzz::SoakPlan plan = fuzz::MakeSoakPlan(o.seed, o.runMs);
    for (const auto& f : plan.files) fuzz::WriteRunFile(f.name.c_str(), f.text);
    std::printf("soak: seed %llu, %lld virtual ms from %s, %d gestures in %zu events\n",
                static_cast<unsigned long long>(o.seed), static_cast<long long>(o.runMs),
                front::FormatClock(o.clockSeconds).c_str(), plan.actions, plan.script.events.size());
    // Flushed now because a broken invariant aborts, and abort need not write out buffered output.
    std::fflush(stdout);

    // The first stretch alone gives the peak that a warmed-up shell needs; the whole run,
    // which repeats that stretch and goes on, must not need more.
    Leg warm = RunFor(plan, o, o.warmUpMs);
    Report("warm-up", o.warmUpMs, warm);
    Leg whole = RunFor(plan, o, o.runMs);
    Report("whole run", o.runMs, whole);

    bool ok = true;
    // The time reached is that of the second leg, the last to run; the warm-up is judged by its
    // programEnded alone.
    if (warm.result.programEnded || whole.result.programEnded || pc::M().timeUs < o.runMs * 1000) {
        std::printf("soak: FAILED: the shell did not run for the whole time\n");
        ok = false;
    }
    long growth = whole.peakKb - warm.peakKb;
    if (o.checkMemory) {
        // The margin itself still passes: with 2048 kB, a warm-up peak of 20000 kB allows 22048
        // but not 22049. An unreadable warm-up peak of -1 counts as a failure.
        bool flat = warm.peakKb > 0 && growth <= o.marginKb;
        std::printf("soak: %s: peak resident grew by %ld kB (margin %ld kB)\n", flat ? "flat" : "FAILED", growth,
                    o.marginKb);
        // Keeps an earlier failure, so a flat memory result cannot turn a shortened run into a
        // success.
        ok = ok && flat;
    }
    return ok ? 0 : 1;
}
