// The tivora executable: reads the options and starts the chosen front end.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "front/headless/events.h"
#include "front/headless/headless.h"
#include "front/options.h"

namespace {

int Fail(const std::string& message) {
    std::cerr << "tivora: " << message << "\n";
    return 2;
}

int RunHeadlessFromOptions(const front::Options& o) {
    front::HeadlessOptions h;
    if (!o.eventsFile.empty()) {
        std::ifstream in(o.eventsFile, std::ios::binary);
        if (!in) return Fail(o.eventsFile + ": cannot read the event file");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!front::ParseEvents(text.str(), o.eventsFile, h.script, error)) return Fail(error);
    }
    if (h.script.clockSeconds) h.clockSeconds = *h.script.clockSeconds;
    if (o.clockSeconds) h.clockSeconds = *o.clockSeconds;   // the option wins over a recorded clock line
    if (o.untilMs) h.untilMs = *o.untilMs;
    h.screenshot = o.screenshot;
    h.dump = o.dump;
    front::HeadlessResult r = front::RunHeadless(h);
    if (!r.snapshotsWritten) std::cerr << "tivora: a screenshot or dump could not be written\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tivora: a small graphical desktop shell on its own virtual PC (640 x 480, 16 colours).\n"
                 "Reads start.app from the current directory as its start script."};
    app.set_version_flag("--version", std::string("tivora ") + front::kVersion);
    front::Options o;
    std::string clock;
    int64_t until = -1;
    app.add_flag("--headless", o.headless, "Run without a window, on a virtual clock that never waits");
    app.add_option("--events", o.eventsFile, "Headless: event file of timed mouse, key, screenshot, dump and quit events");
    app.add_option("--clock", clock, "Headless: start time of the virtual clock, HH:MM:SS[.hh] (default 12:00:00.00)");
    app.add_option("--until", until, "Headless: end the run when the virtual clock reaches MS milliseconds (default 10000)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", o.screenshot, "Headless: write the screen as a 16-colour PNG at the end");
    app.add_option("--dump", o.dump, "Headless: write the shell's whole state as JSON at the end");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(std::string(e.what()) + " (see --help)");
    }
    if (!clock.empty()) {
        o.clockSeconds = front::ParseClock(clock);
        if (!o.clockSeconds) return Fail("--clock: bad time '" + clock + "', expected HH:MM:SS or HH:MM:SS.hh");
    }
    if (until >= 0) o.untilMs = until;
    if (!o.headless) std::cerr << "tivora: no window front end in this build; running headless (--headless)\n";
    return RunHeadlessFromOptions(o);
}
