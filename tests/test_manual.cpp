// The manual page, the desktop entry and the installed tree: in step with --help, valid, complete.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/help_text.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

const std::string kManPage = TIVORA_SOURCE_DIR "/docs/tivora.1";
const std::string kDesktopEntry = TIVORA_SOURCE_DIR "/docs/tivora.desktop";

struct Shell {
    int exitCode = -1;
    std::string out;   // standard output and standard error together
};

Shell RunShell(const std::string& command) {
    Shell r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool HaveTool(const std::string& name) { return RunShell("command -v " + name).exitCode == 0; }

// The names of the options that --help lists.
std::set<std::string> HelpOptions() {
    std::set<std::string> names;
    for (const testing_support::HelpOption& option : testing_support::HelpOptions())
        names.insert(option.names.begin(), option.names.end());
    return names;
}

// Every option the page writes (roff spells a minus \-), wherever it stands.
std::set<std::string> ManPageOptions() {
    std::string page = ReadFile(kManPage);
    std::set<std::string> options;
    std::regex option(R"(\\-(\\-)?([a-z][a-z]*(\\-[a-z]+)*))");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), option); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1].matched ? "--" : "-";
        name += std::regex_replace((*it)[2].str(), std::regex(R"(\\-)"), "-");
        // Only names that start a word are options ("right\-click" is a word with a hyphen).
        size_t at = static_cast<size_t>(it->position());
        if (at > 0 && std::isalnum(static_cast<unsigned char>(page[at - 1]))) continue;
        options.insert(name);
    }
    return options;
}

TEST(ManPage, ListsExactlyTheOptionsOfHelp) {
    std::set<std::string> help = HelpOptions();
    ASSERT_GT(help.size(), 5u);
    EXPECT_EQ(ManPageOptions(), help);
}

TEST(ManPage, CarriesTheProgramsVersion) {
    testing_support::ExeResult r = testing_support::RunExe({"--version"}, fs::temp_directory_path());
    ASSERT_EQ(r.exitCode, 0);
    std::string version = r.out.substr(0, r.out.find('\n'));   // "tivora 0.1.0"
    EXPECT_NE(ReadFile(kManPage).find(".TH TIVORA 1 \"\" \"" + version + "\""), std::string::npos) << version;
}

TEST(ManPage, RendersWithoutWarnings) {
    if (!HaveTool("man")) GTEST_SKIP() << "man is not installed (tools/deps.sh docs)";
    Shell r = RunShell("MANWIDTH=80 man --warnings -E UTF-8 -l '" + kManPage + "' 2>&1 >/dev/null");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
}

TEST(DesktopEntry, IsValidAndStartsTheShell) {
    std::string entry = ReadFile(kDesktopEntry);
    for (const char* line : {"\nName=TIVORa III\n", "\nExec=tivora %f\n", "\nTerminal=false\n", "\nType=Application\n",
                             "\nMimeType=text/x-tivora-script;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    if (!HaveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    Shell r = RunShell("desktop-file-validate '" + kDesktopEntry + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

// `cmake --install` into a folder of its own, as `make install PREFIX=...` does.
TEST(Install, PutsEverythingWhereMenusAndManFindIt) {
    TempDir dir;
    std::string build = fs::path(TIVORA_EXE).parent_path().string();
    std::string prefix = dir.File("prefix");
    Shell r = RunShell("cmake --install '" + build + "' --prefix '" + prefix + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;

    EXPECT_EQ(::access((prefix + "/bin/tivora").c_str(), X_OK), 0);
    // The window's module, where the installed program finds it: its window goes as far as
    // looking for a display.
    if (fs::exists(build + "/tivora-window.so")) {
        EXPECT_TRUE(fs::exists(prefix + "/lib/tivora/tivora-window.so"));
        Shell window = RunShell("cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '" + prefix + "/bin/tivora'");
        EXPECT_EQ(window.exitCode, 2);
        EXPECT_NE(window.out.find("tivora: no display to open a window on"), std::string::npos) << window.out;
    }
    EXPECT_EQ(ReadFile(prefix + "/share/doc/tivora/guide.md"), ReadFile(TIVORA_SOURCE_DIR "/docs/guide.md"));
    for (const auto& e : fs::directory_iterator(TIVORA_SOURCE_DIR "/examples")) {
        if (e.path().extension() != ".app") continue;
        std::string installed = prefix + "/share/tivora/examples/" + e.path().filename().string();
        EXPECT_EQ(ReadFile(installed), ReadFile(e.path().string())) << installed;
    }
    // The places the page and the entry name follow the prefix.
    std::string page = ReadFile(prefix + "/share/man/man1/tivora.1");
    EXPECT_NE(page.find(prefix + "/share/tivora/examples/"), std::string::npos);
    EXPECT_EQ(page.find("/usr/local"), std::string::npos);
    std::string entry = ReadFile(prefix + "/share/applications/tivora.desktop");
    EXPECT_NE(entry.find("\nPath=" + prefix + "/share/tivora/examples\n"), std::string::npos) << entry;
    if (fs::exists(TIVORA_SOURCE_DIR "/docs/pictures/tivora-icon.png")) {
        EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/64x64/apps/tivora.png"));
    }
    // The scripts' type, which the entry opens: the MIME database made from it maps *.app to it.
    ASSERT_TRUE(fs::exists(prefix + "/share/mime/packages/tivora.xml"));
    if (HaveTool("update-mime-database")) {
        Shell mime = RunShell("update-mime-database '" + prefix + "/share/mime'");
        EXPECT_EQ(mime.exitCode, 0) << mime.out;
        EXPECT_NE(ReadFile(prefix + "/share/mime/globs2").find(":text/x-tivora-script:*.app\n"), std::string::npos);
    }

    if (!HaveTool("man")) GTEST_SKIP() << "man is not installed (tools/deps.sh docs)";
    Shell man = RunShell("MANPATH='" + prefix + "/share/man' MANWIDTH=80 man tivora");
    EXPECT_EQ(man.exitCode, 0) << man.out;
    EXPECT_NE(man.out.find("TIVORa III"), std::string::npos);
}

// The page's text of each option: roff's escapes taken out, the lines from the .TP that
// opens its entry to the next paragraph; the first line names the options.
std::map<std::string, std::string> ManPageEntries() {
    std::string page = ReadFile(kManPage);
    std::string from = page.substr(page.find("\n.SH OPTIONS\n"));
    from = from.substr(0, from.find("\n.PP\n"));
    std::map<std::string, std::string> entries;
    std::istringstream in(from);
    std::vector<std::string> names;
    std::string text;
    auto flush = [&] {
        for (const std::string& name : names) entries[name] = text;
        names.clear();
        text.clear();
    };
    bool namesNext = false;
    const std::regex option(R"(\\-(\\-)?[a-z]+(\\-[a-z]+)*)");
    for (std::string line; std::getline(in, line);) {
        if (line == ".TP") {
            flush();
            namesNext = true;
            continue;
        }
        if (namesNext) {
            for (auto it = std::sregex_iterator(line.begin(), line.end(), option); it != std::sregex_iterator(); ++it)
                names.push_back(std::regex_replace(it->str(), std::regex(R"(\\-)"), "-"));
            namesNext = false;
        }
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        line = std::regex_replace(line, std::regex(R"(\\f.|\\\(..|^\.[A-Z]+ ?)"), "");
        text += line + "\n";
    }
    flush();
    return entries;
}

// Each option's entry says what --help says of it: "Headless:" or "Window:" where --help
// marks it so, and every number and choice of its help line.
TEST(ManPage, SaysWhatHelpSaysOfEachOption) {
    std::map<std::string, std::string> entries = ManPageEntries();
    for (const testing_support::HelpOption& option : testing_support::HelpOptions()) {
        for (const std::string& name : option.names) {
            SCOPED_TRACE(name);
            auto entry = entries.find(name);
            ASSERT_NE(entry, entries.end());
            std::string lead = entry->second.substr(entry->second.find('\n') + 1);
            EXPECT_EQ(lead.rfind("Headless:", 0) == 0, option.front == "headless") << lead;
            EXPECT_EQ(lead.rfind("Window:", 0) == 0, option.front == "window") << lead;
            std::set<std::string> said = testing_support::Words(entry->second);
            for (const std::string& fact : testing_support::Facts(option.text))
                EXPECT_TRUE(said.count(fact)) << fact << " is in --help's line, not in the page's entry";
        }
    }
}

// The usage lines of the README and docs/running.md ("build/tivora [--scale N] ..." and
// the lines under it): each names only options of --help, a window's line none marked
// headless and a headless one none marked window, and every option marked for its front end.
TEST(Synopses, NameTheOptionsOfHelpForTheirFrontEnd) {
    std::map<std::string, std::string> fronts;
    for (const testing_support::HelpOption& option : testing_support::HelpOptions())
        for (const std::string& name : option.names) fronts[name] = option.front;
    int synopses = 0;
    for (const char* file : {"/README.md", "/docs/running.md"}) {
        std::istringstream in(ReadFile(TIVORA_SOURCE_DIR + std::string(file)));
        std::string synopsis;
        for (std::string line; std::getline(in, line);) {
            bool more = !synopsis.empty() && line.rfind("             [", 0) == 0;
            if (line.rfind("build/tivora [", 0) == 0 || line.rfind("build/tivora --headless [", 0) == 0 || more) {
                synopsis += line + "\n";
                continue;
            }
            if (synopsis.empty()) continue;
            SCOPED_TRACE(file + (": " + synopsis));
            synopses++;
            const std::string front = synopsis.rfind("build/tivora --headless", 0) == 0 ? "headless" : "window";
            std::set<std::string> named;
            const std::regex option(R"(--[a-z]+(-[a-z]+)*)");
            for (auto it = std::sregex_iterator(synopsis.begin(), synopsis.end(), option); it != std::sregex_iterator();
                 ++it) {
                named.insert(it->str());
                ASSERT_TRUE(fronts.count(it->str())) << it->str() << " is no option of --help";
                const std::string& own = fronts[it->str()];
                EXPECT_TRUE(own.empty() || own == front) << it->str() << " is marked " << own;
            }
            for (const auto& [name, own] : fronts)
                EXPECT_TRUE(own != front || named.count(name)) << name << " is missing";
            synopsis.clear();
        }
    }
    EXPECT_EQ(synopses, 4);
}

}  // namespace
