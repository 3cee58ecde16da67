// Finds the scripts a run will read by following READ commands from the start script, as the reader splits them.
#include "front/host/run_inputs.h"

#include <cstdio>
#include <set>
#include <utility>

#include "base/numbers.h"
#include "commands/commands.h"
#include "front/core/event_stream.h"
#include "front/core/message_text.h"
#include "pc/disk.h"
#include "pc/outside_file.h"
#include "screen/script_item.h"
#include "shell/shell.h"

namespace front {

namespace {

// Only so much of a script is looked at for its READ commands: its first items are all
// the queue can hold at once, and an endless file must not stall the start.
constexpr int kScannedItems = kQueueSize;
constexpr size_t kScannedBytes = size_t{1} << 20;
constexpr size_t kScannedScripts = kQueueSize;

// The first kScannedBytes of a regular file; nothing for anything else, which the shell
// does not read as a script either.
std::string ScriptStart(const std::string& path) {
    std::string text;
    pc::OutsideFile file(path, pc::kNoSizeLimit);
    // Past the limit, or failing part way, it is what came first, as the shell reads it too.
    file.ReadAtMost(text, kScannedBytes);
    if (text.size() > kScannedBytes) text.resize(kScannedBytes);
    return text;
}

// A script's text as the source of bytes for the item rules.
struct TextBytes {
    const std::string& text;
    size_t at = 0;
    int Next() { return at < text.size() ? static_cast<unsigned char>(text[at++]) : EOF; }
    void PutBack(int c) {
        if (c != EOF) at--;
    }
    bool AtEnd() const { return at >= text.size(); }
};

// The scripts named by READ commands among the script's first items.
std::vector<std::string> ScriptsRead(const std::string& path) {
    std::vector<std::string> names;
    const std::string text = ScriptStart(path);
    TextBytes bytes{text};
    for (int items = 0; items < kScannedItems && !bytes.AtEnd(); items++) {
        std::string item = ReadScriptItem(bytes);
        std::string_view name = ScriptNamedByRead(TrimTrailingBlanks(item));
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

}  // namespace

std::vector<NamedInput> RunInputs(const std::string& eventsFile, const std::string& commandsFile) {
    std::vector<NamedInput> inputs;
    auto option = [](const char* name, const std::string& file) {
        return name + (" " + ShownValue(file)) + (file == kStandardInputName ? ", standard input" : "");
    };
    if (!eventsFile.empty()) inputs.push_back({option("--events", eventsFile), eventsFile});
    if (!commandsFile.empty()) inputs.push_back({option("--commands", commandsFile), commandsFile});
    // Breadth first from the start script; each name once, however many scripts READ it.
    const std::string start(kStartScriptName);
    std::vector<std::pair<std::string, std::string>> scripts{{start, ""}};   // a name, and who READs it
    std::set<std::string> seen{start};
    for (size_t next = 0; next < scripts.size(); next++) {
        const auto [name, reader] = scripts[next];   // a copy: the list grows below
        // Found as the shell finds it: in the machine's disk folder, the start script perhaps
        // standing for a file given on the command line.
        const std::string path = pc::DiskPath(name);
        const std::string label = reader.empty()
                                      ? "the start script " + ShownValue(path)
                                      : "the script " + ShownValue(name) + ", which " + ShownValue(reader) + " READs";
        inputs.push_back({label, path});
        // A message names the start script by the file it stands for.
        const std::string shown = reader.empty() ? path : name;
        for (std::string& read : ScriptsRead(path))
            if (scripts.size() < kScannedScripts && seen.insert(read).second)
                scripts.emplace_back(std::move(read), shown);
    }
    return inputs;
}

}  // namespace front
