// Builds the figures table from the collected timings and probe values, with the verdict on each goal.
#include "table.h"

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "figures.h"
#include "probe/probes.h"
#include "results.h"

namespace bench {

namespace {

// Turns the recorded figures into rows of six text cells and prints them as one Markdown table.
// PrintTable fixes the order of the rows; the helpers look figures up by name through SecondsOf
// and ValueOf, work out ratio and verdict, and format the cells. A figure that cannot be found
// gives a row with the reason in it, so the rest of the table still appears. Nothing is measured
// here, so all measuring has to be over before PrintTable is called. Every row is built before the
// first is printed, because the column widths depend on all the cells.
struct Row {
    std::string measure, figure, floor, ratio, goal, verdict;
};

// The format must take exactly one double; it arrives at run time, so a mismatch may go unnoticed
// by the compiler. Text beyond 63 characters is cut off.
std::string Format(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Takes seconds. A boundary value goes to the larger unit: 2.5e-7 gives "250.0 ns" and 1e-6 gives
// "1.00 µs". Milliseconds are the largest unit, so 2 seconds read "2000.00 ms".
std::string Duration(double seconds) {
    if (seconds < 1e-6) return Format("%.1f ns", seconds * 1e9);
    if (seconds < 1e-3) return Format("%.2f µs", seconds * 1e6);
    return Format("%.2f ms", seconds * 1e3);
}

std::string Pixels(double n) { return Format("%.0f px", n); }
std::string Ratio(double r) { return Format("%.2fx", r); }
std::string Verdict(bool met) { return met ? "met" : "MISSED"; }
// ", 3 allocations" when the figure's heap allocations per call were counted.
std::string AllocationNote(const std::string& name) {
    double n;
    std::string why;
    if (!ValueOf(kAllocationsOf + name, &n, &why)) return "";
    // A whole number is shown without decimals, while an average such as 2.5 reads ", 2.50
    // allocations".
    return Format(n == std::floor(n) ? ", %.0f allocations" : ", %.2f allocations", n);
}

// The reason goes into the floor column, next to "not available", and the goal stays visible
// though there is no verdict.
Row Missing(const std::string& measure, const std::string& goal, const std::string& why) {
    return {measure, "not available", why, "-", goal, "-"};
}

// A timing against the memset of the pixels its picture needs: the goal is a ratio, and
// with `allocationFree` also no heap allocation in the call.
Row AgainstFloor(const std::string& measure, const std::string& name, const std::string& floorName,
                 const std::string& counted, double goalRatio, bool allocationFree = false) {
    double t, floor, pixels;
    std::string why;
    // A goalRatio of 0 means no goal: the ratio is still shown, but the verdict cell stays "-".
    std::string goal = goalRatio > 0 ? "<= " + Format("%.1fx", goalRatio) : "-";
    if (allocationFree) goal += ", no allocation";
    // The test stops at the first lookup that fails, so why holds the reason for that one.
    if (!SecondsOf(name, &t, &why) || !SecondsOf(floorName, &floor, &why)) return Missing(measure, goal, why);
    std::string floorText = "memset " + Duration(floor);
    // The pixel count only improves the label; without it the row is still judged, against a plain
    // "memset".
    if (ValueOf(counted, &pixels, &why)) floorText = "memset of " + Pixels(pixels) + ": " + Duration(floor);
    double r = t / floor, allocations = 0;
    bool met = r <= goalRatio;
    // A count that was never recorded misses the goal too, because ValueOf then returns false.
    if (allocationFree) met = met && ValueOf(kAllocationsOf + name, &allocations, &why) && allocations == 0;
    return {measure, Duration(t) + AllocationNote(name), floorText, Ratio(r), goal,
            goalRatio > 0 ? Verdict(met) : "-"};
}

// A value with an absolute goal (0 for none).
Row Absolute(const std::string& measure, bool ok, double v, const std::string& text, const std::string& why,
             const std::string& goalText, double goal) {
    if (!ok) return Missing(measure, goalText, why);
    return {measure, text, "-", "-", goalText, goal > 0 ? Verdict(v <= goal) : "-"};
}

Row Value(const std::string& measure, const char* name, const char* format, double goal, const std::string& goalText,
          const char* extraName = nullptr, const char* extraFormat = nullptr) {
    double v = 0, extra = 0;
    std::string why;
    // Only the main figure decides whether the row is available; the extra one is appended when it
    // was recorded and left out silently otherwise.
    bool ok = ValueOf(name, &v, &why);
    std::string text = Format(format, v);
    if (ok && extraName && ValueOf(extraName, &extra, &why)) text += Format(extraFormat, extra);
    return Absolute(measure, ok, v, text, why, goalText, goal);
}

// A window figure, with a second one shown beside it, next to the same figures of its peer
// from this run. Met when the figure is at most goal and the second at most extraGoal
// (each when above 0), or, with ratioGoal, when the figure over the peer's is at most that.
struct PeerRow {
    std::string measure;
    const char* name;
    // Also formats the peer's figure, so both must be recorded in the same unit.
    const char* format;
    const char* extra;         // or nullptr
    // Shared by extra and peerExtra; it may be nullptr only when both of them are.
    const char* extraFormat;
    std::string peerLabel;
    const char* peer;
    const char* peerExtra;     // or nullptr
    double goal, extraGoal, ratioGoal;
    std::string goalText;
};

Row BesidePeer(const PeerRow& r) {
    double v = 0, x = 0, p = 0, px = 0;
    std::string why, peerWhy;
    if (!ValueOf(r.name, &v, &why) || (r.extra && !ValueOf(r.extra, &x, &why))) return Missing(r.measure, r.goalText, why);
    std::string figure = Format(r.format, v) + (r.extra ? Format(r.extraFormat, x) : "");
    // A missing peer figure does not drop the row: its reason takes the place of the peer's
    // figures in the anchor cell.
    bool peered = ValueOf(r.peer, &p, &peerWhy) && (!r.peerExtra || ValueOf(r.peerExtra, &px, &peerWhy));
    std::string peerText = r.peerLabel + ": " +
                           (peered ? Format(r.format, p) + (r.peerExtra ? Format(r.extraFormat, px) : "") : peerWhy);
    bool met = (r.goal <= 0 || v <= r.goal) && (r.extraGoal <= 0 || x <= r.extraGoal);
    std::string ratio = "-";
    // Only a ratio goal needs the peer. If the peer is absent or 0 there is nothing to divide by,
    // so the verdict is "-"; rows with absolute limits are judged without it.
    if (r.ratioGoal > 0) {
        if (!peered || p <= 0) return {r.measure, figure, peerText, "-", r.goalText, "-"};
        ratio = Ratio(v / p);
        // Compares the unrounded ratio, so 1.504 against 1.5 prints as 1.50x and is still missed.
        met = met && v / p <= r.ratioGoal;
    }
    return {r.measure, figure, peerText, ratio, r.goalText, Verdict(met)};
}

void AddWindowRows(std::vector<Row>& rows) {
    const std::string peer = "a minimal SDL2 program, the same size";
    rows.push_back(BesidePeer({"start to the first presented frame, the desktop, window (Xvfb)", kWindowStartMs,
                               "%.1f ms", nullptr, nullptr, peer + ", presenting one frame", kMinimalStartMs, nullptr, 0,
                               0, 1.3, "<= 1.3x"}));
    rows.push_back(BesidePeer({"window idle over 10 s (Xvfb)", kWindowIdleCpu, "%.3f %%", kWindowIdleWakeups,
                               ", %.1f wake-ups/s", peer + ", waiting for events", kMinimalIdleCpu,
                               kMinimalIdleWakeups, 0.02, 1.2, 0, "<= 0.02%, <= 1.2 wake-ups/s"}));
    rows.push_back(BesidePeer({"window idle over 10 s with a sound device (Xvfb, SDL's dummy audio)",
                               kWindowIdleSoundCpu, "%.3f %%", kWindowIdleSoundWakeups, ", %.1f wake-ups/s",
                               peer + ", waiting for events", kMinimalIdleCpu, kMinimalIdleWakeups, 0.02, 1.2, 0,
                               "<= 0.02%, <= 1.2 wake-ups/s"}));
    rows.push_back(BesidePeer({"window during a continuous drag, tivora (Xvfb)", kWindowDragCpu, "%.1f %%",
                               kWindowDragFrames, ", %.1f frames/s", peer + ", under the same moves",
                               kMinimalDragCpu, nullptr, 8, 0, 0, "<= 8%"}));
    rows.push_back(BesidePeer({"window during a continuous drag, the X server (Xvfb)", kWindowDragXCpu, "%.1f %%",
                               nullptr, nullptr, "the X server for the same program", kMinimalDragXCpu, nullptr, 8, 0,
                               0, "<= 8%"}));
}

// A figure of the executable beside the same figure of /bin/true, the least a program takes,
// from the same run; the goal is on the ratio, or (ratioGoal false) on the figure itself.
Row BesideTrue(const std::string& measure, const char* name, const char* trueName, const char* format, double goal,
               bool ratioGoal, const std::string& goalText) {
    double v = 0, floor = 0;
    std::string why;
    if (!ValueOf(name, &v, &why) || !ValueOf(trueName, &floor, &why)) return Missing(measure, goalText, why);
    // Shown even when the goal is on the figure itself: 6 MB beside 2 MB shows 3.00x, while the
    // verdict compares 6 with the goal.
    double r = v / floor;
    return {measure, Format(format, v), "/bin/true " + Format(format, floor), Ratio(r), goalText,
            Verdict(ratioGoal ? r <= goal : v <= goal)};
}

// A recorded time against another, both per item and taken in turns in the same run.
Row AgainstPeer(const std::string& measure, const std::string& name, const std::string& peerName,
                const std::string& peerText, double goalRatio, const std::string& allocations = "") {
    double t, peer;
    std::string why, goal = "<= " + Format("%.2fx", goalRatio);
    if (!ValueOf(name, &t, &why) || !ValueOf(peerName, &peer, &why)) return Missing(measure, goal, why);
    double r = t / peer;
    // The allocation count has a key of its own, because the script rows all show the one count
    // kept under "scripts".
    return {measure, Duration(t) + (allocations.empty() ? "" : AllocationNote(allocations)),
            peerText + ": " + Duration(peer), Ratio(r), goal, Verdict(r <= goalRatio)};
}

void AddIdleRows(std::vector<Row>& rows) {
    const std::string measure = "one idle main-loop pass in the headless runner, its turns included";
    double pass, alone;
    std::string why;
    bool ok = ValueOf(kIdlePass, &alone, &why);
    rows.push_back(Absolute("one idle main-loop pass, the shell alone", ok, alone,
                            Duration(alone) + AllocationNote(kIdlePass), why, "<= 100 ns", 100e-9));
    // The second row uses the first one's figure as its anchor, so when that is missing both rows
    // give the same reason.
    if (!ok || !ValueOf(kIdleRunPass, &pass, &why)) return rows.push_back(Missing(measure, "<= 100 ns", why));
    // The verdict is on the pass itself, not on the ratio: 80 ns beside 40 ns shows 2.00x and is
    // met.
    rows.push_back({measure, Duration(pass), "the shell alone: " + Duration(alone), Ratio(pass / alone), "<= 100 ns",
                    Verdict(pass <= 100e-9)});
}

// --trace on: what one event written costs, from the 10k-command script with and without it
// (each command is queued, started and beeps: three events). With the trace off an event is
// a null check: the idle pass above is the shell without a sink.
Row TraceRow() {
    const std::string measure = "--trace on: one event written, from a 10k-command script with and without it";
    const std::string goal = "<= 150 ns";
    double traced, plain;
    std::string why;
    if (!ValueOf(kTracedScript, &traced, &why) || !ValueOf(ScriptName(kScriptSizes[1]), &plain, &why))
        return Missing(measure, goal, why);
    const double perEvent = (traced - plain) / kTracedEventsPerCommand;
    return {measure, Duration(perEvent), "a command without it: " + Duration(plain), Ratio(traced / plain) + " a command",
            goal, Verdict(perEvent <= 150e-9)};
}

// Scripts per command: about 1k commands is the floor, timed in turns with the longer
// runs and the self-reading script, which must cost no more per command.
void AddScriptRows(std::vector<Row>& rows) {
    const double goal = 1.1;
    const std::string floorName = ScriptName(1000);
    for (int n : kScriptSizes) {
        std::string measure = "script of " + std::to_string(n / 1000) + "k commands (chained READs), per command";
        if (n == 1000) {
            double t;
            std::string why;
            bool ok = ValueOf(floorName, &t, &why);
            rows.push_back(Absolute(measure, ok, t, Duration(t) + AllocationNote("scripts"), why, "floor", 0));
            continue;
        }
        rows.push_back(AgainstPeer(measure, ScriptName(n), floorName, "1k", goal, "scripts"));
    }
    rows.push_back(AgainstPeer("self-reading script of " + std::to_string(kSelfReadingItems) + " items, per command",
                               kSelfReading, floorName, "1k chained", goal, "scripts"));
    rows.push_back(TraceRow());
    rows.push_back(AgainstPeer("take out and run one entry, queue one, " + std::to_string(kQueueSize - 1) + " waiting",
                               QueueFillName(kQueueSize - 1), QueueFillName(1), "1 waiting", goal));
}

// A comma goes in wherever the digits still to come are a multiple of three: 1234567 gives
// "1,234,567 B". Expects no negative number, since a minus sign would be counted as a digit.
std::string Bytes(double n) {
    std::string digits = Format("%.0f", n), out;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out + " B";
}

// Each recording's GIF: its size beside what gifsicle -O3 makes of it, and its cost (the
// run with the GIF less the run without) beside gifsicle's time on it.
void AddGifRows(std::vector<Row>& rows, const char* recording) {
    const std::string what = std::string("GIF of the ") + recording + " recording";
    double bytes, peerBytes, costMs, peerMs;
    std::string why;
    if (!ValueOf(GifBytesName(recording), &bytes, &why) || !ValueOf(GifsicleBytesName(recording), &peerBytes, &why))
        rows.push_back(Missing(what + ", size", "<= 1.000x", why));
    else
        rows.push_back({what + ", size", Bytes(bytes), "gifsicle -O3 of it: " + Bytes(peerBytes), Format("%.4fx", bytes / peerBytes),
                        "<= 1.000x", Verdict(bytes <= peerBytes)});
    if (!ValueOf(GifCostMsName(recording), &costMs, &why) || !ValueOf(GifsicleMsName(recording), &peerMs, &why))
        return rows.push_back(Missing(what + ", time", "<= 0.40x", why));
    double cost = costMs / 1e3, peer = peerMs / 1e3;
    rows.push_back({what + ", time (the run with it less the run without)", Duration(cost),
                    "gifsicle -O3 of it: " + Duration(peer), Ratio(cost / peer), "<= 0.40x", Verdict(cost <= 0.4 * peer)});
}

// The busy desktop's PNG: its time and size beside optipng -o7's size of the same picture.
Row PngRow() {
    const std::string measure = "PNG of the busy desktop, written", goal = "<= 1.03x, <= 5 ms";
    double t, bytes, peerBytes, peerMs;
    std::string why;
    if (!SecondsOf(kPngOfBusyDesktop, &t, &why) || !ValueOf(kPngBytes, &bytes, &why)) return Missing(measure, goal, why);
    std::string figure = Duration(t) + ", " + Bytes(bytes);
    // Without optipng's figures the PNG's own time and size are still shown, with the reason as
    // anchor and no verdict.
    if (!ValueOf(kOptipngBytes, &peerBytes, &why) || !ValueOf(kOptipngMs, &peerMs, &why))
        return {measure, figure, why, "-", goal, "-"};
    // Shown with three decimals below because the goal is so near 1: at two, 1.034 would read
    // 1.03x and look met.
    double r = bytes / peerBytes;
    return {measure, figure, "optipng -o7 of it: " + Bytes(peerBytes) + " in " + Duration(peerMs / 1e3), Format("%.3fx", r), goal,
            Verdict(r <= 1.03 && t <= 5e-3)};
}

// The saved state of a run last idle 55 s before its moment: saving and its size beside the
// dump of the same moment, resuming beside the goal alone.
void AddStateRows(std::vector<Row>& rows) {
    double save, dump, resume, bytes, dumpBytes;
    std::string why;
    const std::string what = "saved state, last idle 55 s before";
    if (!ValueOf(kStateSaveMs, &save, &why) || !ValueOf(kStateDumpMs, &dump, &why) ||
        !ValueOf(kStateResumeMs, &resume, &why) || !ValueOf(kStateBytes, &bytes, &why) ||
        !ValueOf(kStateDumpBytes, &dumpBytes, &why)) {
        for (const char* goal : {"<= 5 ms", "<= 50 ms", "<= 64 KB"}) rows.push_back(Missing(what, goal, why));
        return;
    }
    rows.push_back({what + ", written", Duration(save / 1e3), "the dump of it: " + Duration(dump / 1e3),
                    Ratio(save / dump), "<= 5 ms", Verdict(save <= 5)});
    rows.push_back({what + ", read and resumed to its moment", Duration(resume / 1e3), "-", "-", "<= 50 ms",
                    Verdict(resume <= 50)});
    rows.push_back({what + ", size", Bytes(bytes), "the dump of it: " + Bytes(dumpBytes), Format("%.3fx", bytes / dumpBytes),
                    "<= 64 KB", Verdict(bytes <= 64 * 1024)});
}

std::string Cpu() {
    std::ifstream in("/proc/cpuinfo");
    // The first match is enough, as the file repeats the line for each processor. The offset of 2
    // skips the colon and the blank after it.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string Today() {
    char buf[32];
    std::time_t now = std::time(nullptr);
    std::strftime(buf, sizeof buf, "%Y-%m-%d", std::localtime(&now));
    return buf;
}

}  // namespace

void PrintTable(std::FILE* out) {
    std::vector<Row> rows;
    rows.push_back(AgainstFloor("FillBox of the whole screen", "FillBox screen", "memset screen",
                                "pixels written by FillBox", 1.5));
    rows.push_back(AgainstFloor("RedrawDesktop, 10 windows and 50 lines", "RedrawDesktop", "memset RedrawDesktop",
                                kRedrawDesktopPixels, 3, true));
    rows.push_back(AgainstFloor(kDrawText20, kDrawText20, "memset DrawText 20", std::string(kPixelsOf) + kDrawText20, 3, true));
    rows.push_back(AgainstFloor(kDrawText61, kDrawText61, "memset DrawText 61", std::string(kPixelsOf) + kDrawText61, 0));
    AddIdleRows(rows);
    AddScriptRows(rows);
    rows.push_back(BesideTrue("start to the first frame, headless", kHeadlessStartMs, kTrueStartMs, "%.2f ms", 5, true,
                              "<= 5x"));
    AddWindowRows(rows);
    rows.push_back(Value("window reading 100 MB of --commands with --record: the recording, CPU per MB (Xvfb)",
                         kWindowCommandsRecordMb, "%.2f MB", 1, "<= 1 MB", kWindowCommandsCpuMsPerMb,
                         ", %.1f ms per MB"));
    for (const GifRecording& r : kGifRecordings) AddGifRows(rows, r.name);
    rows.push_back(PngRow());
    AddStateRows(rows);
    rows.push_back(BesideTrue("peak resident memory, headless", kHeadlessRssMb, kTrueRssMb, "%.1f MB", 7, false,
                              "<= 7 MB"));
    rows.push_back(Value("event file of 10^7 mouse lines, memory above a run without",
                         kEventFileRssMb, "%+.2f MB", 4, "<= 4 MB"));
    rows.push_back(BesidePeer({"peak resident memory, window (Xvfb)", kWindowRssMb, "%.1f MB", nullptr, nullptr,
                               "a minimal SDL2 program, the same size", kMinimalRssMb, nullptr, 40, 0, 0, "<= 40 MB"}));

    std::fprintf(out, "\nMachine: %ld cores, %s; %s; `make bench`\n\n", ::sysconf(_SC_NPROCESSORS_ONLN), Cpu().c_str(),
                 Today().c_str());
    const char* headings[] = {"measure", "figure", "floor or anchor (same run)", "ratio", "goal", "verdict"};
    std::vector<size_t> widths;
    auto width = [](const std::string& s) {   // characters, not bytes: µ takes two
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    for (const char* h : headings) widths.push_back(width(h));
    for (const Row& r : rows) {
        const std::string* cells[] = {&r.measure, &r.figure, &r.floor, &r.ratio, &r.goal, &r.verdict};
        for (int i = 0; i < 6; i++) widths[i] = std::max(widths[i], width(*cells[i]));
    }
    auto line = [&](const std::string* cells[6]) {
        std::fprintf(out, "|");
        for (int i = 0; i < 6; i++)
            std::fprintf(out, " %s%s |", cells[i]->c_str(), std::string(widths[i] - width(*cells[i]), ' ').c_str());
        std::fprintf(out, "\n");
    };
    std::string h[6];
    for (int i = 0; i < 6; i++) h[i] = headings[i];
    const std::string* hc[] = {&h[0], &h[1], &h[2], &h[3], &h[4], &h[5]};
    line(hc);
    std::string rule[6];
    for (int i = 0; i < 6; i++) rule[i] = std::string(widths[i], '-');
    const std::string* rc[] = {&rule[0], &rule[1], &rule[2], &rule[3], &rule[4], &rule[5]};
    line(rc);
    for (const Row& r : rows) {
        const std::string* cells[] = {&r.measure, &r.figure, &r.floor, &r.ratio, &r.goal, &r.verdict};
        line(cells);
    }
}

}  // namespace bench
