// `tivora --check`: host files in, one finding a line out, and an exit code a pipeline can trust.
#include "checker/check_cli.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "checker/report.h"
#include "front/core/message_text.h"
#include "pc/outside_file.h"

namespace front::check {

namespace {

constexpr size_t kLargestScript = 16u << 20;   // a script beyond this is not taken in
constexpr const char* kStandardInput = "-";
constexpr const char* kStandardInputShown = "<stdin>";

// A name under a folder as findings show it ("sub/b.app"; the name alone for "").
std::string PathIn(const std::string& folder, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

std::string FolderOf(const std::string& path) {
    if (path == kStandardInput) return "";
    return std::filesystem::path(path).parent_path().string();
}



// Standard input, read once however often "-" is named, and only until it is known to be
// too large: it may never end (/dev/zero).
ScriptFile ReadStandardInput(std::istream& in, const CheckHost& streams) {
    ScriptFile f;
    f.shown = f.id = kStandardInputShown;
    using S = ScriptFile::Status;
    if (streams.inputClosed) {
        f.status = S::Unreadable;
        f.reason = "standard input is not open";
        return f;
    }
    if (streams.inputFolder) {
        f.status = S::Folder;
        return f;
    }
    std::string text;
    char buffer[65536];
    while (text.size() <= kLargestScript && in.read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > kLargestScript) f.status = S::TooLarge;
    else f.SetText(std::move(text));
    return f;
}

// The disk a run of the named scripts has: that of `tivora FIRST` as the caller found it
// (its folder where the first file really is, start.app standing for it), else the first
// file's folder. Findings show names under the first file's folder as it was named,
// where that is the same folder.
struct CheckDisk {
    pc::DiskSetup disk;
    std::string shownFolder;
    std::string startShown;   // the first file as named, when start.app stands for it
};

CheckDisk DiskOfFirst(const std::vector<std::string>& files, const ScriptFile& first, const CheckHost& host) {
    CheckDisk d;
    if (files.empty() || files.front() == kStandardInput) return d;
    d.shownFolder = FolderOf(files.front());
    d.disk.folder = d.shownFolder;
    if (first.status != ScriptFile::Status::Read || !host.firstDisk) return d;
    d.disk = *host.firstDisk;
    d.startShown = files.front();
    std::error_code ec;
    std::filesystem::path named = std::filesystem::canonical(d.shownFolder.empty() ? "." : d.shownFolder, ec);
    if (ec || named.string() != d.disk.folder) d.shownFolder = d.disk.folder;
    return d;
}

}  // namespace

void HostScripts::UseDisk(pc::DiskSetup disk, std::string shownFolder, std::string startShown) {
    disk_ = std::move(disk);
    shownFolder_ = std::move(shownFolder);
    startShown_ = std::move(startShown);
}

ScriptFile HostScripts::Named(const std::string& path) {
    auto it = byPath_.find(path);
    if (it == byPath_.end()) it = byPath_.emplace(path, ReadHostScript(path, path, &texts_)).first;
    return it->second;
}

ScriptFile HostScripts::Read(std::string_view name) {
    std::string path = pc::DiskPathOn(disk_, name);
    ScriptFile f = Named(path);
    f.shown = !startShown_.empty() && !disk_.mappedName.empty() && name == disk_.mappedName ? startShown_
                                                                                             : PathIn(shownFolder_, name);
    if (f.status != ScriptFile::Status::Read && f.status != ScriptFile::Status::ReadFails) f.id = f.shown;
    return f;
}

// Of the named scripts, those to run as start scripts: each one that no other named script
// reads (in a ring of them that read each other, the first named). Each script's READ
// lines are looked at once, and the rings found as the strongly connected parts of the
// READ graph, so a long chain of named scripts costs in proportion to its length.
std::vector<size_t> StartScripts(const std::vector<ScriptFile>& named, const ScriptReader& read) {
    std::map<std::string, int> index;   // script id -> node
    std::vector<std::vector<int>> edges;
    auto node = [&](const std::string& id) {
        auto [it, added] = index.emplace(id, static_cast<int>(edges.size()));
        if (added) edges.emplace_back();
        return it->second;
    };
    std::vector<ScriptFile> pending;
    for (const ScriptFile& f : named)
        if (f.status == ScriptFile::Status::Read && index.count(f.id) == 0) {
            node(f.id);
            pending.push_back(f);
        }
    while (!pending.empty()) {
        ScriptFile f = std::move(pending.back());
        pending.pop_back();
        int from = index.at(f.id);
        for (const std::string& id : ReadTargets(f, [&](std::string_view name) {
                 ScriptFile t = read(name);
                 if ((t.status == ScriptFile::Status::Read || t.status == ScriptFile::Status::ReadFails) &&
                     index.count(t.id) == 0) {
                     node(t.id);
                     pending.push_back(t);
                 }
                 return t;
             }))
            edges[static_cast<size_t>(from)].push_back(index.at(id));
    }
    // Tarjan's strongly connected parts, without recursion: parts come out sinks first.
    const int n = static_cast<int>(edges.size());
    std::vector<int> order(static_cast<size_t>(n), -1), low(static_cast<size_t>(n), 0), part(static_cast<size_t>(n), -1);
    std::vector<int> stack, parts;
    int counter = 0, partCount = 0;
    for (int root = 0; root < n; root++) {
        if (order[static_cast<size_t>(root)] >= 0) continue;
        std::vector<std::pair<int, size_t>> walk{{root, 0}};
        order[static_cast<size_t>(root)] = low[static_cast<size_t>(root)] = counter++;
        stack.push_back(root);
        while (!walk.empty()) {
            auto& [v, next] = walk.back();
            const std::vector<int>& out = edges[static_cast<size_t>(v)];
            if (next < out.size()) {
                int w = out[next++];
                if (order[static_cast<size_t>(w)] < 0) {
                    order[static_cast<size_t>(w)] = low[static_cast<size_t>(w)] = counter++;
                    stack.push_back(w);
                    walk.push_back({w, 0});
                } else if (part[static_cast<size_t>(w)] < 0) {
                    low[static_cast<size_t>(v)] = std::min(low[static_cast<size_t>(v)], order[static_cast<size_t>(w)]);
                }
                continue;
            }
            int done = v;
            walk.pop_back();
            if (!walk.empty())
                low[static_cast<size_t>(walk.back().first)] =
                    std::min(low[static_cast<size_t>(walk.back().first)], low[static_cast<size_t>(done)]);
            if (low[static_cast<size_t>(done)] != order[static_cast<size_t>(done)]) continue;
            for (int w = -1; w != done;) {
                w = stack.back();
                stack.pop_back();
                part[static_cast<size_t>(w)] = partCount;
            }
            parts.push_back(partCount++);
        }
    }
    // From the sources down (the reverse of the order found): which parts a named script
    // in another part reaches.
    std::vector<bool> hasNamed(static_cast<size_t>(partCount), false), readFromAbove(static_cast<size_t>(partCount), false);
    for (const ScriptFile& f : named)
        if (f.status == ScriptFile::Status::Read) hasNamed[static_cast<size_t>(part[static_cast<size_t>(index.at(f.id))])] = true;
    std::vector<std::vector<int>> members(static_cast<size_t>(partCount));
    for (int v = 0; v < n; v++) members[static_cast<size_t>(part[static_cast<size_t>(v)])].push_back(v);
    for (int p = partCount - 1; p >= 0; p--) {
        bool gives = hasNamed[static_cast<size_t>(p)] || readFromAbove[static_cast<size_t>(p)];
        for (int v : members[static_cast<size_t>(p)])
            for (int w : edges[static_cast<size_t>(v)])
                if (part[static_cast<size_t>(w)] != p && gives) readFromAbove[static_cast<size_t>(part[static_cast<size_t>(w)])] = true;
    }
    std::vector<size_t> starts;
    std::set<std::string> started;
    std::set<int> ringStarted;   // parts whose first named script is already chosen
    for (size_t i = 0; i < named.size(); i++) {
        if (named[i].status != ScriptFile::Status::Read) continue;
        int p = part[static_cast<size_t>(index.at(named[i].id))];
        if (readFromAbove[static_cast<size_t>(p)] || started.count(named[i].id)) continue;
        if (!ringStarted.insert(p).second) continue;   // a ring's later named scripts are read by its first
        started.insert(named[i].id);
        starts.push_back(i);
    }
    return starts;
}

ScriptFile ReadHostScript(const std::string& path, const std::string& shown, HeldTexts* held) {
    ScriptFile f;
    f.shown = shown;
    f.id = shown;
    using S = ScriptFile::Status;
    // Non-blocking, so that a pipe or device cannot stall the check, as it cannot stall the shell.
    pc::OutsideFile file(path, kLargestScript);
    switch (file.refusal()) {
        case pc::Refusal::None: break;
        case pc::Refusal::Missing: f.status = S::Missing; break;
        case pc::Refusal::Unopenable:
        case pc::Refusal::ReadFails: f.status = S::Unreadable; break;
        case pc::Refusal::Folder: f.status = S::Folder; return f;
        case pc::Refusal::NotRegular: f.status = S::NotRegular; return f;
        case pc::Refusal::TooLarge: f.status = S::TooLarge; return f;
    }
    if (f.status != S::Read) {
        f.reason = std::strerror(file.error());
        return f;
    }
    f.id = file.identity();
    // One file is read and held once, under whatever name or link it is reached by.
    if (held && held->count(f.id)) {
        ScriptFile known = held->at(f.id);
        known.shown = shown;
        return known;
    }
    std::string text;
    if (!file.ReadAll(text)) {
        // It opened as a regular file, so the shell's READ opens it too, and fails reading.
        f.status = file.refusal() == pc::Refusal::TooLarge ? S::TooLarge : S::ReadFails;
        f.reason = f.status == S::ReadFails ? std::strerror(file.error()) : "";
    }
    if (f.status == S::Read || f.status == S::ReadFails) f.SetText(std::move(text));
    if (held) held->emplace(f.id, f);
    return f;
}

std::string ReadProblem(const ScriptFile& f) {
    using S = ScriptFile::Status;
    switch (f.status) {
        case S::Read: return "";
        case S::Missing: return "no such file";
        case S::Folder: return "it is a folder";
        case S::NotRegular: return "it is no regular file";
        case S::Unreadable:
        case S::ReadFails: return f.reason;
        case S::TooLarge: return "too large to check (more than 16 MiB)";
    }
    return "";
}

ScriptReader HostReader(const std::string& startScript) {
    // Shared, so that every copy of the reader holds each file once.
    auto host = std::make_shared<HostScripts>();
    host->UseDisk(pc::DiskSetup{FolderOf(startScript), "", ""}, FolderOf(startScript), "");
    return [host](std::string_view name) { return host->Read(name); };
}

std::string StartScriptOf(const std::string& name) {
    std::error_code ec;
    if (name == kStandardInput || !std::filesystem::is_directory(name, ec)) return name;
    return name + (name.back() == '/' ? "" : "/") + "start.app";
}

int RunCheck(const std::vector<std::string>& given, std::istream& in, std::ostream& out, std::ostream& err,
             const ReportOptions& options, const CheckHost& streams) {
    // A folder stands for its start.app, as for a shell started with it.
    std::vector<std::string> files;
    for (const std::string& name : given) files.push_back(StartScriptOf(name));
    HostScripts host;
    int status = kCheckClean;
    std::vector<ScriptFile> named;
    std::optional<ScriptFile> input;
    for (const std::string& name : files) {
        bool again = name == kStandardInput && input;
        if (name == kStandardInput && !input) input = ReadStandardInput(in, streams);
        named.push_back(name == kStandardInput ? *input : host.Named(name));
        if (std::string problem = ReadProblem(named.back()); !problem.empty() && !again) {
            err << "tivora: --check: cannot read " << EscapedText(named.back().shown) << ": " << problem << "\n";
            status = kCheckUnreadable;
        }
    }
    CheckDisk disk = DiskOfFirst(files, named.empty() ? ScriptFile{} : named.front(), streams);
    host.UseDisk(disk.disk, disk.shownFolder, disk.startShown);
    ScriptReader read = [&host](std::string_view name) { return host.Read(name); };
    // Every script's findings together, in the order the scripts were first met, then by place.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Finding>> byFile;
    std::set<std::tuple<std::string, size_t, std::string>> seen;
    bool warnings = false;
    for (size_t s : StartScripts(named, read)) {
        CheckResult r = CheckScript(named[s], read);
        for (const std::string& problem : r.uncheckable) {
            err << "tivora: --check: " << EscapedText(problem) << "\n";
            status = kCheckUnreadable;
        }
        for (const Finding& f : r.findings) {
            if (!seen.insert({f.file, f.offset, f.text}).second) continue;
            if (!byFile.count(f.file)) order.push_back(f.file);
            byFile[f.file].push_back(f);
            warnings |= f.severity == Severity::Warning;
        }
    }
    std::vector<Finding> all;
    for (const std::string& file : order) {
        std::vector<Finding>& list = byFile[file];
        std::stable_sort(list.begin(), list.end(), [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
        all.insert(all.end(), list.begin(), list.end());
    }
    PrintFindings(all, options, out);
    // Findings that never reached their reader (a full disk, a closed pipe) are no clean check.
    if (streams.outputClosed || !out.flush()) {
        err << "tivora: --check: the findings could not be written to standard output\n";
        return kCheckUnreadable;
    }
    if (status == kCheckUnreadable) return status;
    return warnings ? kCheckWarnings : kCheckClean;
}

}  // namespace front::check
