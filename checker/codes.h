// The checker's finding codes: one short stable name for each kind of finding, to look up and to silence.
#pragma once
#include <optional>
#include <string_view>

namespace front::check {

enum class Code {
    // the file's bytes
    BinaryFile,
    Utf16,
    NulBytes,
    ByteOrderMark,
    // how the reader takes items
    LfLineEnd,
    OpenQuote,
    LongCommand,
    CommaCutsText,
    CommaAfterCommand,
    CommaInNote,
    TextAfterQuote,
    // keywords
    KeywordCase,
    UnknownKeyword,
    LeadingBlank,
    LeadingTab,
    MissingArgument,
    MissingBlank,
    TabAfterKeyword,
    ExtraAfterKeyword,
    ProseLine,
    // arguments and texts
    TextTooLong,
    TabInText,
    NonAscii,
    ControlCharacter,
    SayinWindow,
    SayinNoText,
    SayinSkipped,
    SlotNumber,
    SlotRange,
    SlotFraction,
    AfterNumber,
    // READ
    ReadMissing,
    ReadNotFile,
    ReadUnreadable,
    ReadFails,
    ReadQueued,
    ReadLoop,
    // what the dry run finds
    WindowTableFull,
    BoxInOtherWindow,
    LineTableFull,
    NoWindowForLine,
    LineOffScreen,
    LineBelowWindow,
    LineTooWide,
    MinNoWindow,
    DelNoWindow,
    SameTitle,
    TaskbarOverflow,
    LinesWaiting,
    QueueFull,
    HundredthError,
    AfterShutdown,
    DryRunTime,
    // the silencing line itself
    UnknownCode,
};

struct CodeEntry {
    Code code;
    std::string_view name;   // as printed in brackets, e.g. "unknown-keyword"
};

// Every code with its name, in the order of the table above.
extern const CodeEntry kCodes[];
extern const size_t kCodeCount;

std::string_view CodeName(Code code);
std::optional<Code> CodeNamed(std::string_view name);

// The comment line that silences findings on the line after it: this text, then one or
// more codes separated by blanks. The shell ignores it as it ignores any line that is no
// command.
constexpr std::string_view kIgnoreLine = "tivora-check: ignore ";

}  // namespace front::check
