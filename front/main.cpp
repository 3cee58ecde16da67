// The tivora executable: reads the options and starts the chosen front end.
#include <CLI/CLI.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "checker/check_cli.h"
#include "front/fix_cli.h"
#include "front/core/event_stream.h"
#include "front/core/events.h"
#include "front/core/message_text.h"
#include "front/host/option_values.h"
#include "front/host/output_check.h"
#include "front/host/start_script.h"
#include "front/host/output_file.h"
#include "front/host/outputs.h"
#include "front/host/state_io.h"
#include "front/core/state_keeper.h"
#include "front/host/stop_signal.h"
#include "front/headless/headless.h"
#include "front/host/line_ends.h"
#include "front/lsp/server.h"
#include "front/host/options.h"
#ifdef TIVORA_HAVE_WINDOW
#include "front/load_window.h"
#endif

namespace {

// The exit code Fail gives to everything it refuses: bad options, a start place that cannot be
// used, outputs that fail their check, a window module that will not load, and a bad line met
// while streaming events. Outputs that could not be written end with front::kOutputFailedExitCode
// instead. The help text spells this 2 out by hand, so the two change together.
constexpr int kBadOptionsExitCode = 2;

const char* const kHelpStart =
    "The shell starts with the script start.app of the current folder. Given FILE.app, it\n"
    "starts with that script instead, and finds the files it reads beside it; given a FOLDER,\n"
    "it starts with that folder's start.app. Relative output names stay relative to the\n"
    "current folder.\n"
    "\n"
    "Without --headless the shell runs in a window titled \"TIVORa III\", on the same virtual\n"
    "clock as the headless runner, paced by the wall clock. It ends with the SHUTDOWN command,\n"
    "when the window is closed, or on SIGINT or SIGTERM, with exit code 0; without a display\n"
    "it exits with code 2.\n"
    "\n";

const char* const kWindowHelp =
    "Every other key goes to the shell. Pictures and recordings are saved in the current\n"
    "folder, or where it cannot be written in the pictures folder (XDG_PICTURES_DIR) or the\n"
    "home folder; standard error and the title say where. A .app file dropped on the window\n"
    "restarts the shell with it; a .tivstate file dropped or named resumes the state. Scale,\n"
    "fit and full screen are kept for the next run in $XDG_CONFIG_HOME/tivora/window.ini\n"
    "(~/.config/tivora/window.ini); the options win.\n"
    "\n";

// The 10000 here and in the text of --until repeats front::kDefaultUntilMs by hand; a new default
// has to be entered in all three places.
const char* const kHelpEnd =
    "A recording (--record) is an event file with a leading clock line; replay it with\n"
    "  tivora --headless --events FILE --dump F.json --screenshot F.png [FILE.app]\n"
    "A headless run stops at its quit event, at SHUTDOWN, or at --until; an event file\n"
    "without a quit event stops at 10000 ms unless --until is given. --clock, when given,\n"
    "wins over the recorded clock line.";

// Made only for --help: the window's keys come from its module, which a run loads only for a window.
std::string HelpFooter() {
    std::string footer = kHelpStart;
#ifdef TIVORA_HAVE_WINDOW
    // The reason for a failed load is dropped on purpose: help still prints, only without the
    // section on the window's keys.
    std::string error;
    if (const front::WindowModule* window = front::LoadWindowModule(error))
        footer += "Keys of the window:\n" + window->hostKeyList() + kWindowHelp;
#endif
    return footer + kHelpEnd;
}

// Returns the exit code rather than exiting, so that callers write "return Fail(...)" and their
// locals are still destroyed. The message may quote arguments and file names, hence the escaping.
int Fail(const std::string& message) {
    std::cerr << "tivora: " << front::EscapedText(message) << "\n";
    return kBadOptionsExitCode;
}

// --help and --version as CLI11 words them, but a text that could not be written (a full
// disk) is a failure, not a clean 0. A reader that stopped early (`--help | head`) took
// what it wanted: that is no failure.
int ExitAfterPrinting(const CLI::App& app, const CLI::Error& e, const char* option) {
    std::ostringstream text;
    int code = app.exit(e, text);
    front::OutputFile out;
    out.fd = STDOUT_FILENO;
    std::string reason = "standard output is not open";
    if (!front::StandardStreamWasClosed(STDOUT_FILENO) && (front::WriteAllBytes(out, text.str(), reason) || errno == EPIPE))
        return code;
    std::cerr << "tivora: " << option << ": the text could not be written to standard output: " << reason << "\n";
    return front::kOutputFailedExitCode;
}

// The options' outputs, checked before the shell starts against each other and the run's
// inputs; "" when all can be written. The check goes on with the event file's outputs.
// windowState: a state the window resumes, named where a script goes; it is read as the
// run starts, so no output may replace it either.
std::string CheckRunOutputs(const front::Options& o, front::OutputCheck& check, const std::string& windowState = "") {
    std::vector<front::NamedInput> inputs = front::RunInputs(o.eventsFile, o.commandsFile);
    if (!o.loadState.empty()) inputs.push_back({"--load-state " + front::ShownValue(o.loadState), o.loadState});
    if (!windowState.empty()) inputs.push_back({"the state " + front::ShownValue(windowState), windowState});
    front::StartOutputCheck(check, inputs);
    return front::CheckOutputs(check, front::RequestedOutputList(o, o.recordFile, {}));
}

// After a headless run: each output that failed, and event outputs the run never reached.
int ReportHeadlessOutputs(const front::HeadlessResult& r, const std::vector<front::NamedOutput>& eventOutputs) {
    bool ok = r.snapshotsWritten;
    for (const std::string& failure : front::TakeOutputFailures()) std::cerr << "tivora: " << failure << "\n";
    // Compares the outputs listed before the run with the number of output events the run took.
    // The time is passed in whole milliseconds: 12345678 us becomes 12345.
    std::string missed = front::MissedEventOutputs(eventOutputs, r.outputEventsTaken, pc::M().timeUs / 1000);
    if (!missed.empty()) {
        std::cerr << "tivora: " << missed << "\n";
        ok = false;
    }
    // A run whose requested output is missing has not done its job: say so in the exit code.
    return ok ? 0 : front::kOutputFailedExitCode;
}

// A resumed run's events go on from the state's moment; its clock is the state's.
std::string CheckResumedEvents(front::HeadlessOptions& h, front::EventStream& events) {
    const int64_t momentMs = h.resume->momentMs;
    if (const std::optional<double>& clock = events.parse.clockSeconds;
        clock && front::FormatClock(*clock) != front::FormatClock(h.resume->machine.startSeconds))
        return front::ShownValue(events.name) + ": its clock line " + front::FormatClock(*clock) +
               " is not the resumed state's clock " + front::FormatClock(h.resume->machine.startSeconds);
    if (const front::Event* first = front::PeekEvent(events); first && first->timeMs < momentMs)
        return front::ShownValue(events.name) + ":" + std::to_string(events.parse.lineNo) + ": the event at " +
               std::to_string(first->timeMs) + " ms comes before the resumed state's moment (" +
               std::to_string(momentMs) + " ms)";
    return "";
}

// missingStart: the line that says there is no start script, said once the run is sure to start.
int RunHeadlessFromOptions(const front::Options& o, const std::string& missingStart = "") {
    front::CatchStopSignals();   // SIGINT and SIGTERM end the run as its end would
    front::HeadlessOptions h;
    front::EventStream events;
    front::OutputCheck check;
    if (!o.loadState.empty()) {
        std::unique_ptr<front::SavedState> state;
        if (std::string error; !front::ReadStateFile(o.loadState, state, error)) return Fail("--load-state " + error);
        if (o.clockSeconds) return Fail("--clock cannot set the clock of a resumed state (--load-state): it goes on from its moment");
        h.resume = std::move(state);
    }
    if (std::string problem = CheckRunOutputs(o, check); !problem.empty()) return Fail(problem);
    if (!o.eventsFile.empty()) {
        std::string error;
        front::EventStreamHooks hooks;
        hooks.stopFd = front::StopSignalDescriptor();
        // A stream's screenshot and dump events are checked as they come, as a bad line is.
        hooks.checkOutput = [&check, &events](const front::Event& e, int lineNo) {
            return front::CheckOutput(check, front::EventOutputNamed(events, e, lineNo));
        };
        if (!front::OpenEventStream(o.eventsFile, events, error, hooks)) return Fail(error);
        if (h.resume)
            if (std::string problem = CheckResumedEvents(h, events); !problem.empty()) return Fail(problem);
        h.stream = &events;
        h.keepStates = events.live;
        if (events.parse.clockSeconds) h.clockSeconds = *events.parse.clockSeconds;
        h.untilMs = front::DefaultUntilMs(events);
        h.untilAtStreamEndMs = front::DefaultUntilAtStreamEndMs(events);
    } else {
        h.untilMs = front::DefaultUntilMs(h.script);
    }
    std::vector<front::NamedOutput> eventOutputs = front::ListEventOutputs(events);
    for (const front::EventOutput& e : events.outputs) h.keepStates |= e.event.kind == front::Event::Kind::SaveState;
    // A resumed run's default limit is as long after its moment as a fresh run's after power-on.
    if (h.resume) {
        int64_t from = h.resume->momentMs;
        if (h.untilMs == front::kDefaultUntilMs) h.untilMs += from;
        if (h.untilAtStreamEndMs == front::kDefaultUntilMs) h.untilAtStreamEndMs += from;
    }
    if (std::string problem = front::CheckOutputs(check, eventOutputs); !problem.empty()) return Fail(problem);
    if (o.clockSeconds) h.clockSeconds = *o.clockSeconds;   // the option wins over a recorded clock line
    if (o.untilMs) {
        h.untilMs = *o.untilMs;
        h.untilAtStreamEndMs = *o.untilMs;
    }
    static_cast<front::RequestedOutputs&>(h) = o;
    if (!missingStart.empty()) std::cerr << "tivora: " << missingStart << "\n";
    front::HeadlessResult r = front::RunHeadless(h);
    front::CloseEventStream(events);
    if (r.resumeFailed) return Fail("--load-state " + front::ShownValue(o.loadState) + ": " + front::kReplayFailedReason);
    int status = ReportHeadlessOutputs(r, eventOutputs);
    // A bad line met in a streamed event file ends the run; its outputs are still written.
    if (!r.eventError.empty()) return Fail(r.eventError);
    return status;
}

// Option values that the parser accepts but the run cannot use; "" when there is none.
std::string CheckOptionValues(const CLI::App& app, const front::Options& o, const std::string& clock,
                              const std::string& until, std::optional<int64_t>& untilMs) {
    std::string empty = front::EmptyValueError({{"--events", app.count("--events") > 0, &o.eventsFile},
                                                {"--clock", app.count("--clock") > 0, &clock},
                                                {"--until", app.count("--until") > 0, &until},
                                                {"--screenshot", app.count("--screenshot") > 0, &o.screenshot},
                                                {"--dump", app.count("--dump") > 0, &o.dump},
                                                {"--gif", app.count("--gif") > 0, &o.gif},
                                                {"--trace", app.count("--trace") > 0, &o.trace},
                                                {"--record", app.count("--record") > 0, &o.recordFile},
                                                {"--commands", app.count("--commands") > 0, &o.commandsFile},
                                                {"--save-state", app.count("--save-state") > 0, &o.saveState},
                                                {"--load-state", app.count("--load-state") > 0, &o.loadState}});
    if (!empty.empty()) return empty;
    if (app.count("--until") == 0) return "";
    std::string error;
    untilMs = front::ParseUntilMs(until, error);
    return error;
}

// --commands feeds the window while it runs; a headless run takes command events instead.
void AddCommandsOption(CLI::App& app, front::Options& o) {
    app.add_option("--commands", o.commandsFile,
                   "Window: read command lines from FILE, a FIFO or - (standard input) while the shell runs; "
                   "each line is queued as one command, due NOW, never split at a comma")
        ->type_name("FILE");
}

std::string CommandsOptionProblem(const front::Options& o) {
    if (!o.commandsFile.empty() && o.headless)
        return "--commands is for the window; a headless run takes 'T command TEXT' lines in its --events file";
    return "";
}

// --check runs no shell of its own choosing: the script files, and how to print, are all it takes.
int RunCheckOption(const CLI::App& app, const std::vector<std::string>& files, const std::string& format) {
    for (const CLI::Option* option : app.get_options()) {
        const std::string name = option->get_name();
        if (name != "--check" && name != "--format" && name != "--verbose" && option->count() > 0)
            return Fail("--check takes script files, --format and --verbose only, no other option");
    }
    front::check::ReportOptions report;
    report.format = format == "json" ? front::check::Format::Json : front::check::Format::Text;
    report.verbose = app.count("--verbose") > 0;
    front::check::CheckHost host;
    // READ names are found as a run of the first file finds them.
    if (front::StartPlace place; !files.empty() && files.front() != "-") {
        std::string error;
        if (front::FindStartPlace(files.front(), place, error)) host.firstDisk = front::DiskSetupFor(place);
    }
    host.inputClosed = front::StandardStreamWasClosed(STDIN_FILENO);
    host.outputClosed = front::StandardStreamWasClosed(STDOUT_FILENO);
    struct stat st;
    host.inputFolder = ::fstat(STDIN_FILENO, &st) == 0 && S_ISDIR(st.st_mode);
    return front::check::RunCheck(files, std::cin, std::cout, std::cerr, report, host);
}

// --fix, like --check, takes the script files alone, and --diff.
int RunFixOption(const CLI::App& app, const std::vector<std::string>& files, bool diff) {
    for (const CLI::Option* option : app.get_options()) {
        const std::string name = option->get_name();
        if (name != "--fix" && name != "--diff" && option->count() > 0)
            return Fail("--fix takes script files and --diff only, no other option");
    }
    // Its report, or its diff, would go nowhere: nothing is mended unsaid.
    if (front::StandardStreamWasClosed(STDOUT_FILENO))
        return Fail("--fix: standard output is not open, so what it mends would go unsaid");
    return front::check::RunFix(files, diff, std::cout, std::cerr);
}

// A script whose lines a line feed alone ends runs as one long line: said once for each file.
void SayLineEnds(const std::string& file) { std::cerr << "tivora: " << front::LineEndWarning(file) << "\n"; }

// Empty and zero mean not given. --commands is left out because it has messages of its own.
bool WindowOptionsGiven(const front::Options& o) {
    return o.scale != 0 || o.fullscreen || o.windowed || !o.fit.empty() || !o.recordFile.empty();
}

}  // namespace

// CLI11 takes the word right after --check or --fix as their first file, whatever it is, so
// that `--fix --diff FILE` would write FILE and then fail to read "--diff". The options that
// go with them, met right after them, are moved before them, where they are read as options.
static std::vector<char*> CompanionsFirst(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    for (size_t i = 1; i < args.size(); i++) {
        const std::string_view at = args[i];
        if (at != "--check" && at != "--fix") continue;
        for (size_t next = i + 1; next < args.size();) {
            const std::string_view word = args[next];
            size_t words = word == "--diff" || word == "--verbose" || word.rfind("--format=", 0) == 0 ? 1
                           : word == "--format" && next + 1 < args.size()                            ? 2
                                                                                                     : 0;
            if (words == 0) break;
            std::rotate(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(next),
                        args.begin() + static_cast<std::ptrdiff_t>(next + words));
            i += words;
            next = i + 1;
        }
    }
    return args;
}

int main(int argc, char** argv) {
    front::GuardStandardStreams();
    front::IgnoreWriteSignals();   // a full file or a closed pipe is a write's error, named in a message
    CLI::App app{"tivora: a small graphical desktop shell on its own virtual PC (640 x 480, 16 colours).\n"
                 "Reads start.app from the current directory (or the script or folder given) as its start\n"
                 "script and runs in a window, or with --headless without one."};
    app.set_version_flag("--version", std::string("tivora ") + front::kVersion);
    front::Options o;
    std::string clock;
    std::string until;
    app.add_flag("--headless", o.headless, "Run without a window, on a virtual clock that never waits");
    app.add_option("--events", o.eventsFile, "Headless: event file of timed mouse, key, screenshot, dump and quit events")
        ->type_name("FILE");
    app.add_option("--clock", clock, "Headless: start time of the virtual clock, HH:MM:SS[.hh] (default 12:00:00.00)")
        ->type_name("TIME");
    app.add_option("--until", until,
                   "Headless: end the run when the virtual clock reaches MS milliseconds (default 10000, or "
                   "none when the event file has a quit event)")
        ->type_name("MS");
    app.add_option("--screenshot", o.screenshot,
                   "Write the screen as a 16-colour PNG at the end of the run (- for standard output)")
        ->type_name("FILE");
    app.add_option("--dump", o.dump,
                   "Write the shell's whole state as JSON at the end of the run (- for standard output)")
        ->type_name("FILE");
    app.add_option("--gif", o.gif,
                   "Record the run as an animated 16-colour GIF: a frame whenever the screen changed, at most one "
                   "per 20 ms of the machine's time")
        ->type_name("FILE");
    app.add_flag("--gif-pointer", o.gifPointer, "Draw the mouse pointer into the GIF's frames");
    app.add_option("--trace", o.trace,
                   "Write what the shell does (windows, lines, the menu, the taskbar, commands, errors) as JSON "
                   "Lines, one event a line in time order (- for standard output)")
        ->type_name("FILE");
    app.add_option("--save-state", o.saveState,
                   "Headless: write the run's state at its end as a .tivstate file, which --load-state resumes exactly there")
        ->type_name("FILE");
    app.add_option("--load-state", o.loadState,
                   "Headless: go on from a saved state (.tivstate) instead of powering on; event times and --until stay "
                   "machine time since power-on")
        ->type_name("FILE");
    app.add_option("--scale", o.scale,
                   "Window: show each screen pixel as N x N pixels (default: as the last run left it, else the "
                   "largest whole number that fits in 90% of the display)")
        ->type_name("N")
        ->check(CLI::Range(1, front::kMaxScale));
    app.add_flag("--fullscreen", o.fullscreen, "Window: start in full screen (Alt+Enter switches)");
    app.add_flag("--windowed", o.windowed, "Window: start in a window, even when the last run ended in full screen");
    app.add_option("--fit", o.fit,
                   "Window: integer (default) scales by a whole number; sharp fills the window at 4:3 from the "
                   "largest whole-number enlargement, smoothed once (Ctrl+F6 switches)")
        ->type_name("FIT")
        ->check(CLI::IsMember({"integer", "sharp"}));
    app.add_option("--record", o.recordFile,
                   "Window: write the run's mouse and key input as an event file for --headless --events")
        ->type_name("FILE");
    AddCommandsOption(app, o);
    app.add_option("script", o.start,
                   "The start script, or the folder whose start.app starts the shell (default: the current folder)")
        ->type_name("FILE.app|FOLDER");
    std::vector<std::string> checkFiles;
    app.add_option("--check", checkFiles,
                   "Check script files (- for standard input) and every script they READ, without a window: one "
                   "finding each, FILE:LINE:COLUMN: warning: TEXT [CODE] with its line and a caret; exit 0 without warnings, 1 with, 2 when a "
                   "file cannot be read; a FOLDER: its start.app")
        ->type_name("FILE");
    std::string checkFormat = "text";
    app.add_option("--format", checkFormat,
                   "--check: text (each finding, its line and a caret, as compilers print them) or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json"}));
    bool checkVerbose = false;
    std::vector<std::string> fixFiles;
    app.add_option("--fix", fixFiles,
                   "Mend script files: apply each finding's fix where it has exactly one (CR LF line ends, keyword "
                   "case, the one nearest keyword, quotes around a line with a comma), write each file back safely, "
                   "print what changed, and exit as --check would on the result; a FOLDER: its start.app")
        ->type_name("FILE");
    bool lsp = false;
    app.add_flag("--lsp", lsp,
                 "Serve an editor as a language server over standard input and output: the checker's findings as "
                 "you type, hover, completion, quick fixes, definition and symbols");
    bool fixDiff = false;
    app.add_flag("--diff", fixDiff, "--fix: print a unified diff of the changes instead of writing them");
    app.add_flag("--verbose", checkVerbose, "--check: also the notes on lines that are surely meant (prose, a READ queued behind)");
    try {
        std::vector<char*> args = CompanionsFirst(argc, argv);
        app.parse(argc, args.data());
    } catch (const CLI::CallForHelp& e) {
        app.footer(HelpFooter());
        return ExitAfterPrinting(app, e, "--help");
    } catch (const CLI::CallForVersion& e) {
        return ExitAfterPrinting(app, e, "--version");
    } catch (const CLI::ParseError& e) {
        return Fail(front::ShortenEchoedArguments(e.what(), argc, argv) + " (see --help)");
    }
    if (app.count("--check") > 0) return RunCheckOption(app, checkFiles, checkFormat);
    if (app.count("--fix") > 0) return RunFixOption(app, fixFiles, fixDiff);
    if (lsp) {
        for (const CLI::Option* option : app.get_options())
            if (option->get_name() != "--lsp" && option->count() > 0) return Fail("--lsp takes no other option");
        if (front::StandardStreamWasClosed(STDOUT_FILENO))
            return Fail("--lsp: standard output is not open, so the editor would get no answer");
        // Without this, either ends the server at once with no word, as an editor that left would.
        if (front::StandardStreamWasClosed(STDIN_FILENO)) return Fail("--lsp: standard input is not open");
        if (struct stat st; ::fstat(STDIN_FILENO, &st) == 0 && S_ISDIR(st.st_mode))
            return Fail("--lsp: standard input is a folder");
        return front::lsp::RunLanguageServer(std::cin, std::cout, std::cerr);
    }
    if (fixDiff) return Fail("--diff is for --fix");
    if (app.count("--format") > 0 || app.count("--verbose") > 0) return Fail("--format and --verbose are for --check");
    if (std::string bad = CheckOptionValues(app, o, clock, until, o.untilMs); !bad.empty()) return Fail(bad);
    if (!clock.empty()) {
        o.clockSeconds = front::ParseClock(clock);
        if (!o.clockSeconds)
            return Fail("--clock: bad time '" + front::ShownValue(clock) + "', expected HH:MM:SS or HH:MM:SS.hh");
    }
    if (std::string problem = CommandsOptionProblem(o); !problem.empty()) return Fail(problem);
    if (o.fullscreen && o.windowed) return Fail("--fullscreen and --windowed exclude each other");
    // A state named where a script or folder goes is resumed, in either front end.
    std::string windowState;
    if (front::IsStateName(o.start)) {
        if (!o.loadState.empty()) return Fail("a state is named twice: --load-state and " + front::ShownValue(o.start));
        (o.headless ? o.loadState : windowState) = o.start;
        o.start.clear();
    }
    if (!o.loadState.empty() && !o.start.empty())
        return Fail("--load-state goes on from a state, which holds its own scripts: no FILE.app or FOLDER with it");
    if ((!o.loadState.empty() || !o.saveState.empty()) && !o.headless)
        return Fail("--save-state and --load-state work only with --headless (the window saves with Ctrl+F2 and resumes "
                    "FILE.tivstate)");
    front::StartPlace start;
    if (std::string error; !front::FindStartPlace(o.start, start, error)) return Fail(error);
    if (o.headless) {
        if (WindowOptionsGiven(o))
            return Fail("--scale, --fullscreen, --windowed, --fit and --record are for the window, not --headless");
        front::UseStartPlace(start);
        front::WatchLineEnds(SayLineEnds);
        std::string missing = o.loadState.empty() && start.script.empty() && front::StartScriptMissing() ? front::MissingStartScriptHint(start) : "";
        return RunHeadlessFromOptions(o, missing);
    }
#ifdef TIVORA_HAVE_WINDOW
    if (!o.eventsFile.empty() || o.clockSeconds || o.untilMs)
        return Fail("--events, --clock and --until work only with --headless (the window follows the wall clock)");
    front::UseStartPlace(start);   // so the check finds the start script where the shell will
    front::OutputCheck check;
    if (std::string problem = CheckRunOutputs(o, check, windowState); !problem.empty()) return Fail(problem);
    front::WindowOptions w;
    w.scale = o.scale;
    if (o.fullscreen || o.windowed) w.fullscreen = o.fullscreen;
    if (front::Fit fit; !o.fit.empty() && front::FitFromName(o.fit, fit)) w.fit = fit;
    w.start = start;
    if (!windowState.empty()) {
        if (!o.recordFile.empty())
            return Fail("--record records a run from its start; it cannot begin at a resumed state");
        std::unique_ptr<front::SavedState> state;
        if (std::string error; !front::ReadStateFile(windowState, state, error)) return Fail(error);
        w.resume = std::move(state);
    }
    w.record = o.recordFile;
    w.commands = o.commandsFile;
    static_cast<front::RequestedOutputs&>(w) = o;
    std::string error;
    const front::WindowModule* window = front::LoadWindowModule(error);
    if (!window) return Fail(error);
    return window->runWindow(w);
#else
    if (WindowOptionsGiven(o))
        return Fail("--scale, --fullscreen, --windowed, --fit and --record need the window, which this build lacks");
    if (!o.commandsFile.empty()) return Fail("--commands needs the window, which this build lacks");
    std::cerr << "tivora: no window front end in this build; running headless (--headless)\n";
    o.loadState = windowState;
    front::UseStartPlace(start);
    front::WatchLineEnds(SayLineEnds);
    return RunHeadlessFromOptions(
        o, o.loadState.empty() && start.script.empty() && front::StartScriptMissing() ? front::MissingStartScriptHint(start) : "");
#endif
}
