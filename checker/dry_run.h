// The dry run: the shell run on a fresh machine with no input, each queued entry traced to the script item it came from.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace front::check {

// A script item as the dry run met it: the script, which reading of it (from 1), which
// item (from 0). An entry the shell queued itself (start-up's READ, a "File not found"
// message, the hundredth error's warning) has script -1.
struct ItemRef {
    int script = -1;
    int reading = 0;
    int item = -1;
    bool IsItem() const { return script >= 0; }
};

// The items of one reading that the full queue dropped: the first, and how many in all.
struct Dropped {
    ItemRef first;
    int count = 0;
};

// A script the reader opens: its index, or kNoScript when the shell finds no such file.
// The text of an index must stay in place for the whole run.
constexpr int kNoScript = -1;
using OpenScript = std::function<int(std::string_view name)>;
using ScriptText = std::function<const std::string&(int script)>;
// Whether reading the script fails after its text (an error instead of its end).
using ScriptFails = std::function<bool(int script)>;
// Called as each command starts, with the live state of the shell at that moment.
using CommandStarted = std::function<void(const ItemRef& from, std::string_view line)>;

// A loop of READs stops the run once one script has been read this often: enough for any
// table (100 queue places, 50 lines, 10 windows) to fill in a loop that grows it.
constexpr int kMostReadings = 100;
// A run that goes on without end otherwise stops at this machine time.
constexpr int64_t kDryRunLimitMs = 600000;

enum class DryRunEnd { Done, ProgramEnded, LoopCut, TimeLimit };

struct DryRunResult {
    DryRunEnd end = DryRunEnd::Done;
    std::vector<Dropped> dropped;     // script items the full queue dropped, by reading
    std::vector<ItemRef> waiting;     // script items still queued when the run ended
    ItemRef shutdownBy;               // the SHUTDOWN that ended the program
    bool hundredthError = false;
    ItemRef hundredthErrorBy;         // the command running when the 100th error came
    bool tracked = true;              // every command that ran was the entry the trace expected
    int64_t endMs = 0;
};

// Script 0 is the start script: start-up's READ opens it, whatever its name.
DryRunResult RunDry(const OpenScript& open, const ScriptText& text, const ScriptFails& fails, const CommandStarted& started);

}  // namespace front::check
