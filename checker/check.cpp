// The checker: the scripts' own text, their READ targets and loops, then the dry run, as one list of findings.
#include "checker/check.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "base/numbers.h"
#include "commands/commands.h"
#include "commands/language.h"
#include "checker/dry_run.h"
#include "checker/rules.h"
#include "front/core/message_text.h"

namespace front::check {

namespace {

std::string Ordinal(int n) {
    int tens = n % 100, ones = n % 10;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

std::string Reading(int reading) {
    return reading > 1 ? " (when this script is read for the " + Ordinal(reading) + " time)" : "";
}

const std::string kNoText;

std::string IdOf(const ScriptFile& f) { return f.id.empty() ? f.shown : f.id; }

struct Raw {
    int script;
    ScriptFinding finding;
};

class Checker {
public:
    explicit Checker(const ScriptReader& read) : read_(read) {}

    void CheckAll(const ScriptFile& start) {
        Add(start);
        for (size_t s = 0; s < scripts_.size(); s++) CheckStatic(static_cast<int>(s));
        CheckLoops();
        CheckDryRun();
    }

    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& s : scripts_) ids.push_back(IdOf(s->file));
        return ids;
    }

    CheckResult Result() {
        std::map<std::pair<int, int>, std::set<Code>> silenced;   // script and line: the codes silenced there
        std::set<std::pair<int, size_t>> ignoreLines;               // script and offset of each silencing line
        for (size_t s = 0; s < scripts_.size(); s++) ReadIgnoreLines(static_cast<int>(s), silenced, ignoreLines);
        std::stable_sort(raw_.begin(), raw_.end(), [](const Raw& a, const Raw& b) {
            return std::tie(a.script, a.finding.offset) < std::tie(b.script, b.finding.offset);
        });
        CheckResult r;
        for (const Raw& f : raw_) {
            const Script& s = *scripts_[static_cast<size_t>(f.script)];
            Finding out;
            out.file = s.file.shown;
            out.offset = f.finding.offset;
            out.line = s.lines.Line(out.offset);
            out.column = s.lines.Column(out.offset);
            out.severity = f.finding.severity;
            out.code = f.finding.code;
            out.text = f.finding.text;
            out.fix = f.finding.fix;
            for (Edit& e : out.fix) {
                e.line = s.lines.Line(e.offset);
                e.column = s.lines.Column(e.offset);
                e.endLine = s.lines.Line(e.offset + e.length);
                e.endColumn = s.lines.Column(e.offset + e.length);
            }
            SourceOf(s, out);
            out.verboseOnly = out.code == Code::ProseLine || out.code == Code::ReadQueued;
            if (out.code == Code::ProseLine && ignoreLines.count({f.script, out.offset})) continue;
            auto quiet = silenced.find({f.script, out.line});
            if (quiet != silenced.end() && quiet->second.count(out.code)) continue;
            r.findings.push_back(out);
        }
        r.scripts = Ids();
        r.uncheckable = uncheckable_;
        r.dryRunWhole = dryRunWhole_;
        r.dryRunMs = dryRunMs_;
        r.commands = std::move(commands_);
        return r;
    }

private:
    const ScriptReader& read_;
    std::vector<std::unique_ptr<Script>> scripts_;
    std::map<std::string, int> byId_;
    std::map<std::string, ScriptFile, std::less<>> byName_;   // every READ name, as the reader found it
    std::vector<Raw> raw_;
    std::vector<std::string> uncheckable_;
    std::set<std::tuple<int, int, int>> stateSeen_;   // script, item, kind
    std::map<int, std::set<int>> targets_;            // the scripts each script's READ lines open
    std::vector<CommandSeen> commands_;
    bool dryRunWhole_ = false;
    int64_t dryRunMs_ = 0;

    // The line a finding points into, cut around its column when it is long.
    static void SourceOf(const Script& s, Finding& f) {
        constexpr size_t kBefore = 100, kAfter = 140;
        size_t start = s.lines.LineStart(f.line), end = std::min(s.lines.LineEnd(f.line), s.file.Text().size());
        size_t from = f.offset - start > kBefore ? f.offset - kBefore : start;
        size_t to = std::min(end, std::max(f.offset, from) + kAfter);
        if (from > to) from = to;
        f.source = s.file.Text().substr(from, to - from);
        f.caret = f.offset >= from ? f.offset - from : 0;
    }

    // The silencing lines of a script: each names codes that are not reported on the line after it.
    void ReadIgnoreLines(int s, std::map<std::pair<int, int>, std::set<Code>>& silenced,
                         std::set<std::pair<int, size_t>>& ignoreLines) {
        const Script& script = *scripts_[static_cast<size_t>(s)];
        for (const Item& item : script.items) {
            std::string_view line = TrimTrailingBlanks(item.text);
            if (line.substr(0, kIgnoreLine.size()) != kIgnoreLine) continue;
            size_t at = script.Place(item, 0);
            ignoreLines.insert({s, at});
            int next = script.lines.Line(at) + 1;
            for (size_t i = kIgnoreLine.size(); i < line.size();) {
                size_t end = std::min(line.find(' ', i), line.size());
                std::string_view name = line.substr(i, end - i);
                if (std::optional<Code> code = CodeNamed(name)) silenced[{s, next}].insert(*code);
                else if (!name.empty())
                    raw_.push_back({s, ScriptFinding{script.Place(item, i), Severity::Warning, Code::UnknownCode,
                                                     Quoted(name) + " is no finding code: this line silences nothing "
                                                                    "by that name",
                                                     {}}});
                i = end + 1;
            }
        }
    }

    int Add(const ScriptFile& f) {
        auto [it, added] = byId_.emplace(IdOf(f), static_cast<int>(scripts_.size()));
        if (added) scripts_.push_back(std::make_unique<Script>(f));
        return it->second;
    }

    void Report(int script, size_t offset, Severity severity, Code code, std::string text) {
        raw_.push_back({script, ScriptFinding{offset, severity, code, std::move(text), {}}});
    }

    // The name a READ item names, when it is a READ command.
    static std::optional<std::string_view> ReadName(const Item& item) {
        std::string_view line = TrimTrailingBlanks(item.text);
        if (MatchKeyword(line) != kRead) return std::nullopt;
        return line.substr(ArgumentStart(kRead) - 1);
    }

    const ScriptFile& Find(std::string_view name) {
        auto it = byName_.find(name);
        if (it == byName_.end()) {
            it = byName_.emplace(std::string(name), read_(name)).first;
            if (it->second.status == ScriptFile::Status::TooLarge)
                uncheckable_.push_back(it->second.shown + ": too large to check");
        }
        return it->second;
    }

    // A file the shell reads: whole, or up to a failure, whose items before it are queued.
    static bool Opens(const ScriptFile& f) {
        return f.status == ScriptFile::Status::Read || f.status == ScriptFile::Status::ReadFails;
    }

    // The script a READ of the name opens, as the dry run's disk serves it.
    int Open(std::string_view name) {
        const ScriptFile& f = Find(name);
        return Opens(f) ? Add(f) : kNoScript;
    }

    void CheckStatic(int s) {
        const Script& script = *scripts_[static_cast<size_t>(s)];
        std::vector<ScriptFinding> found;
        CheckItems(script, found);
        for (ScriptFinding& f : found) raw_.push_back({s, std::move(f)});
        size_t lastCommand = 0;
        for (size_t i = 0; i < script.items.size(); i++)
            if (!MatchKeyword(TrimTrailingBlanks(script.items[i].text)).empty()) lastCommand = i;
        for (size_t i = 0; i < script.items.size(); i++) CheckReadTarget(s, i, lastCommand);
    }

    void CheckReadTarget(int s, size_t i, size_t lastCommand) {
        const Script& script = *scripts_[static_cast<size_t>(s)];
        const Item& item = script.items[i];
        std::optional<std::string_view> name = ReadName(item);
        if (!name) return;
        size_t at = script.Place(item, ArgumentStart(kRead) - 1);
        const ScriptFile& f = Find(*name);
        std::string shown = Quoted(f.shown), message = "\"File not found: " + ShownValue(*name) + "\"";
        std::string blank = name->front() == ' ' ? " (the name begins with a blank, which is part of it)" : "";
        using S = ScriptFile::Status;
        switch (f.status) {
            case S::Read: break;
            case S::Missing:
                return Report(s, at, Severity::Warning, Code::ReadMissing, "there is no file " + shown + blank + ": when this runs, the shell shows " + message);
            case S::Folder:
                return Report(s, at, Severity::Warning, Code::ReadNotFile, shown + " is a folder, not a script: when this runs, the shell shows " + message);
            case S::NotRegular:
                return Report(s, at, Severity::Warning, Code::ReadNotFile, shown + " is no regular file: the shell reads only files, so when this runs it shows " + message);
            case S::Unreadable:
                return Report(s, at, Severity::Warning, Code::ReadUnreadable, shown + " cannot be read (" + f.reason + "): when this runs, the shell shows " + message);
            case S::ReadFails:
                Report(s, at, Severity::Warning, Code::ReadFails,
                       f.Text().empty() ? shown + " opens but cannot be read (" + f.reason +
                                              "): when this runs, the shell counts an error and queues nothing from it"
                                        : shown + " cannot be read past byte " + std::to_string(f.Text().size()) + " (" +
                                              f.reason + "): when this runs, the shell counts an error there, and "
                                                         "queues only the lines before it");
                if (f.Text().empty()) return;   // nothing of it is queued, behind this script or anywhere
                break;
            case S::TooLarge:
                return;
        }
        int target = Add(f);
        targets_[s].insert(target);
        if (lastCommand <= i) return;
        Report(s, script.Place(item, 0), Severity::Note, Code::ReadQueued,
               "READ queues the commands of " + Quoted(scripts_[static_cast<size_t>(target)]->file.shown) +
                   " behind the rest of this script: they run after its line " +
                   std::to_string(script.lines.Line(script.items[lastCommand].start)));
    }

    // Through READ lines, from one script to another: a loop when it comes back.
    bool Leads(int from, int to) {
        std::vector<int> todo{from};
        std::set<int> seen{from};
        while (!todo.empty()) {
            int s = todo.back();
            todo.pop_back();
            for (int t : targets_[s]) {
                if (t == to) return true;
                if (seen.insert(t).second) todo.push_back(t);
            }
        }
        return false;
    }

    void CheckLoops() {
        for (size_t s = 0; s < scripts_.size(); s++) {
            const Script& script = *scripts_[s];
            int self = static_cast<int>(s);
            std::set<int> reported;
            for (const Item& item : script.items) {
                std::optional<std::string_view> name = ReadName(item);
                if (!name) continue;
                const ScriptFile& f = Find(*name);
                auto found = byId_.find(IdOf(f));
                if (!Opens(f) || found == byId_.end()) continue;   // a file that queues nothing leads nowhere
                int t = found->second;
                if (!reported.insert(t).second) continue;   // the first READ of each script says it
                size_t at = script.Place(item, 0);
                if (t == self)
                    Report(self, at, Severity::Note, Code::ReadLoop,
                           "a loop: this script reads itself, so it runs again and again without end, one command a pass");
                else if (Leads(t, self))
                    Report(self, at, Severity::Note, Code::ReadLoop,
                           "a loop: " + Quoted(scripts_[static_cast<size_t>(t)]->file.shown) +
                               " leads back to this script through READ, so they run again and again without end");
            }
        }
    }

    const Item& ItemAt(const ItemRef& ref) const {
        return scripts_[static_cast<size_t>(ref.script)]->items[static_cast<size_t>(ref.item)];
    }

    void CommandStarted(const ItemRef& from, std::string_view line) {
        if (from.script >= static_cast<int>(scripts_.size()) ||
            from.item >= static_cast<int>(scripts_[static_cast<size_t>(from.script)]->items.size()))
            return;
        if (from.script == 0 && from.reading == 1) {
            CommandSeen seen;
            seen.offset = ItemAt(from).start;
            WindowsAtStart(line, seen.titles, seen.opens, seen.opensTitle);
            commands_.push_back(std::move(seen));
        }
        std::vector<StateFinding> found;
        CheckStateAtStart(line, found);
        for (const StateFinding& f : found) {
            if (!stateSeen_.insert({from.script, from.item, f.kind}).second) continue;
            const Script& s = *scripts_[static_cast<size_t>(from.script)];
            Report(from.script, s.Place(ItemAt(from), f.finding.at), f.finding.severity, f.finding.code,
                   f.finding.text + Reading(from.reading));
        }
    }

    // The first of a list of items in each script.
    template <typename Each>
    void FirstPerScript(const std::vector<ItemRef>& refs, Each each) {
        std::set<int> done;
        for (const ItemRef& ref : refs)
            if (ref.IsItem() && done.insert(ref.script).second) each(ref);
    }

    std::string LineOf(const ItemRef& ref) const {
        const Script& s = *scripts_[static_cast<size_t>(ref.script)];
        return "line " + std::to_string(s.lines.Line(ItemAt(ref).start)) + " of " + Quoted(s.file.shown);
    }

    void ReportAt(const ItemRef& ref, Severity severity, Code code, const std::string& text) {
        if (static_cast<size_t>(ref.item) >= scripts_[static_cast<size_t>(ref.script)]->items.size()) return;
        Report(ref.script, ItemAt(ref).start, severity, code, text + Reading(ref.reading));
    }

    void CheckDryRun() {
        DryRunResult run = RunDry([this](std::string_view name) { return Open(name); },
                                  [this](int s) -> const std::string& { return scripts_[static_cast<size_t>(s)]->file.Text(); },
                                  [this](int s) { return scripts_[static_cast<size_t>(s)]->file.status == ScriptFile::Status::ReadFails; },
                                  [this](const ItemRef& from, std::string_view line) { CommandStarted(from, line); });
        dryRunWhole_ = run.end == DryRunEnd::Done || run.end == DryRunEnd::ProgramEnded;
        dryRunMs_ = run.endMs;
        if (!run.tracked) uncheckable_.push_back(scripts_[0]->file.shown + ": the dry run lost track of the queue");
        std::set<int> dropReported;
        for (const Dropped& d : run.dropped) {
            if (!dropReported.insert(d.first.script).second) continue;
            std::string rest = d.count > 1 ? "this line and the " + std::to_string(d.count - 1) + " after it are dropped"
                                           : "this line is dropped";
            ReportAt(d.first, Severity::Warning, Code::QueueFull,
                     "the command queue is full (" + std::to_string(kQueueSize) + " places) when this script is read: " + rest);
        }
        if (run.hundredthError && run.hundredthErrorBy.IsItem())
            ReportAt(run.hundredthErrorBy, Severity::Warning, Code::HundredthError,
                     "the shell's 100th error comes while this line runs: it queues the message \"System is unstable.\"");
        if (run.end == DryRunEnd::ProgramEnded) {
            std::string by = run.shutdownBy.IsItem() ? "the SHUTDOWN on " + LineOf(run.shutdownBy) : "SHUTDOWN";
            FirstPerScript(run.waiting, [&](const ItemRef& ref) {
                ReportAt(ref, Severity::Warning, Code::AfterShutdown, "never runs: " + by + " ends the program first");
            });
        }
        if (run.end == DryRunEnd::TimeLimit) {
            FirstPerScript(run.waiting, [&](const ItemRef& ref) {
                ReportAt(ref, Severity::Note, Code::DryRunTime, "the dry run stopped after " + std::to_string(kDryRunLimitMs / 1000) +
                                                  " s of machine time, before this line ran");
            });
        }
    }
};

}  // namespace

const std::string& ScriptFile::Text() const { return content ? *content : kNoText; }

CheckResult CheckScript(const ScriptFile& start, const ScriptReader& read) {
    Checker checker(read);
    checker.CheckAll(start);
    return checker.Result();
}

std::vector<std::string> ReadTargets(const ScriptFile& script, const ScriptReader& read) {
    std::vector<std::string> ids;
    const Script s(script);
    for (const Item& item : s.items) {
        std::string_view line = TrimTrailingBlanks(item.text);
        if (MatchKeyword(line) != kRead) continue;
        ScriptFile target = read(line.substr(ArgumentStart(kRead) - 1));
        if (target.status != ScriptFile::Status::Read && target.status != ScriptFile::Status::ReadFails) continue;
        if (std::find(ids.begin(), ids.end(), IdOf(target)) == ids.end()) ids.push_back(IdOf(target));
    }
    return ids;
}

bool HasWarnings(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::Warning; });
}

}  // namespace front::check
