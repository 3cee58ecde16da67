// The checker's findings as users meet them: codes with their guide sections, the caret, JSON, silencing, binary files.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checker/check.h"
#include "checker/check_cli.h"
#include "checker/codes.h"
#include "support/settled.h"
#include "support/support.h"

namespace {

using front::check::CheckScript;
using front::check::Code;
using front::check::ReportOptions;
using front::check::ScriptFile;
using testing_support::ReadFile;
using testing_support::TempDir;

struct CliRun {
    int exit = -1;
    std::string out, err;
};

CliRun Check(const std::vector<std::string>& files, ReportOptions o = {}) {
    std::istringstream in;
    std::ostringstream out, err;
    CliRun r;
    r.exit = front::check::RunCheck(files, in, out, err, o);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::vector<std::string> Codes(const std::string& script) {
    ScriptFile f;
    f.shown = "s.app";
    f.SetText(script);
    std::vector<std::string> codes;
    for (const auto& finding : CheckScript(f, [](std::string_view) {
             ScriptFile none;
             none.status = ScriptFile::Status::Missing;
             return none;
         }).findings)
        codes.push_back(std::string(front::check::CodeName(finding.code)));
    return codes;
}

// Every code has its section under the guide's finding codes, and every section there is a code.
TEST(CheckCodes, EachHasItsSectionInTheGuide) {
    std::string guide = ReadFile(TIVORA_SOURCE_DIR "/docs/guide.md");
    size_t from = guide.find("\n### Finding codes\n");
    ASSERT_NE(from, std::string::npos);
    size_t to = guide.find("\n## ", from);
    std::istringstream in(guide.substr(from, to - from));
    std::set<std::string> sections, codes;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#### `", 0) == 0) sections.insert(line.substr(6, line.size() - 7));
    for (size_t i = 0; i < front::check::kCodeCount; i++) {
        std::string name(front::check::kCodes[i].name);
        EXPECT_TRUE(codes.insert(name).second) << "two codes named " << name;
        EXPECT_EQ(front::check::CodeNamed(name), front::check::kCodes[i].code);
    }
    EXPECT_EQ(sections, codes);
}

// The caret stands under the column however the line before it shows: tabs to the next
// stop of eight, other unprintable bytes as \xNN.
TEST(CheckCodes, TheCaretStandsUnderTheColumn) {
    struct Case {
        std::string script, lines;
    } cases[] = {
        {"beep\r\n", "s.app:1:1: warning: keywords are upper case: \"beep\" is no command; write \"BEEP\" [keyword-case]\n"
                     "    1 | beep\n"
                     "      | ^\n"},
        {"BEEP\r\n\tSAY\tx\r\n", "s.app:2:5: warning: a tab after SAY: the keyword must be followed by a blank, so this "
                                 "is no command; write \"SAY x\" [tab-after-keyword]\n"
                                 "    2 |         SAY     x\n"
                                 "      |            ^\n"},
        {"SAY \xC3\xA9\x01 x\r\n", "s.app:1:5: warning: the text holds \"\xC3\xA9\", which is no plain ASCII: the shell "
                                   "draws each of its bytes as a hollow box; use plain ASCII [non-ascii]\n"
                                   "    1 | SAY \\xC3\\xA9\\x01 x\n"
                                   "      |     ^\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("s.app", c.script);
        CliRun r = Check({"s.app"});
        EXPECT_EQ(r.out, c.lines);
        EXPECT_EQ(r.exit, front::check::kCheckWarnings);
    }
}

// JSON carries the same findings, fix edits included, with every field of a finding.
TEST(CheckCodes, JsonHasTheSameFindingsAndTheirFixes) {
    TempDir dir;
    dir.Write("s.app", "beep\r\nSAY a, b\r\nSAYN 2 x\r\n# prose\r\n");
    ReportOptions json;
    json.format = front::check::Format::Json;
    CliRun r = Check({"s.app"}, json);
    EXPECT_EQ(r.exit, front::check::kCheckWarnings);
    nlohmann::json list = nlohmann::json::parse(r.out);
    ASSERT_EQ(list.size(), 3u) << r.out;   // the prose note only with --verbose
    EXPECT_EQ(list[0]["file"], "s.app");
    EXPECT_EQ(list[0]["line"], 1);
    EXPECT_EQ(list[0]["column"], 1);
    EXPECT_EQ(list[0]["severity"], "warning");
    EXPECT_EQ(list[0]["code"], "keyword-case");
    EXPECT_EQ(list[0]["fix"]["edits"],
              nlohmann::json::parse(R"([{"line":1,"column":1,"endLine":1,"endColumn":5,"text":"BEEP"}])"));
    EXPECT_EQ(list[1]["code"], "comma-cuts-text");
    EXPECT_EQ(list[1]["fix"]["edits"].size(), 2u);   // a quote before the line and one after it
    // SAYN is one edit from SAY and from SAYIN: SAYIN suits the digit after it, so it is the one fix.
    EXPECT_EQ(list[2]["code"], "unknown-keyword");
    EXPECT_EQ(list[2]["fix"]["edits"][0]["text"], "SAYIN");
    json.verbose = true;
    EXPECT_EQ(nlohmann::json::parse(Check({"s.app"}, json).out).back()["code"], "prose-line");
    // A finding without one sure fix says so.
    dir.Write("t.app", "CREATEWINDOW\r\n");
    EXPECT_TRUE(nlohmann::json::parse(Check({"t.app"}, json).out)[0]["fix"].is_null());
}

// A silencing line takes away the codes it names on the next line only, and changes nothing the shell does.
TEST(CheckCodes, ASilencingLineQuietsTheNextLineOnly) {
    const std::string quiet = "tivora-check: ignore no-window-for-line keyword-case\r\n";
    struct Case {
        std::string script;
        std::vector<std::string> codes;
    } cases[] = {
        {quiet + "SAYIN 3 x\r\n", {}},
        {quiet + "beep\r\n", {}},
        {quiet + "\r\nSAYIN 3 x\r\n", {"no-window-for-line"}},       // two lines down: not silenced
        {quiet + "SAYIN 0 x\r\n", {"sayin-window"}},                   // another code on that line stays
        {"tivora-check: ignore no-such-code\r\nBEEP\r\n", {"unknown-code"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Codes(c.script), c.codes);
    }
    // The dry run ends on the same screen with the line as without it.
    Codes("CREATEWINDOW A\r\nSAYIN 3 x\r\nSAYIN 2 y\r\n");
    std::vector<uint8_t> without = testing_support::ScreenPixels();
    Codes("CREATEWINDOW A\r\n" + quiet + "SAYIN 3 x\r\nSAYIN 2 y\r\n");
    EXPECT_TRUE(without == testing_support::ScreenPixels());
}

// A file that is no text is one finding, whatever its bytes make of lines; a folder is its start.app.
TEST(CheckCodes, ABinaryFileIsOneFindingAndAFolderItsStartScript) {
    std::string binary;
    for (int i = 0; i < 4096; i++) binary.push_back(static_cast<char>((i * 37) % 256));
    EXPECT_EQ(Codes(binary), (std::vector<std::string>{"binary-file"}));
    EXPECT_EQ(Codes(std::string("SAY a\0b\r\n", 9)), (std::vector<std::string>{"nul-bytes"}));   // a stray NUL: text
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    dir.Write("sub/start.app", "READ more.app\r\n");
    dir.Write("sub/more.app", "beep\r\n");
    CliRun r = Check({"sub"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find(' ')), "sub/more.app:1:1:");
}

}  // namespace
