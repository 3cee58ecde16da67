// The names of the checker's finding codes: the one table that the output, the guide and the silencing line share.
#include "checker/codes.h"

namespace front::check {

const CodeEntry kCodes[] = {
    {Code::BinaryFile, "binary-file"},
    {Code::Utf16, "utf-16"},
    {Code::NulBytes, "nul-bytes"},
    {Code::ByteOrderMark, "byte-order-mark"},
    {Code::LfLineEnd, "lf-line-end"},
    {Code::OpenQuote, "open-quote"},
    {Code::LongCommand, "long-command"},
    {Code::CommaCutsText, "comma-cuts-text"},
    {Code::CommaAfterCommand, "comma-after-command"},
    {Code::CommaInNote, "comma-in-note"},
    {Code::TextAfterQuote, "text-after-quote"},
    {Code::KeywordCase, "keyword-case"},
    {Code::UnknownKeyword, "unknown-keyword"},
    {Code::LeadingBlank, "leading-blank"},
    {Code::LeadingTab, "leading-tab"},
    {Code::MissingArgument, "missing-argument"},
    {Code::MissingBlank, "missing-blank"},
    {Code::TabAfterKeyword, "tab-after-keyword"},
    {Code::ExtraAfterKeyword, "extra-after-keyword"},
    {Code::ProseLine, "prose-line"},
    {Code::TextTooLong, "text-too-long"},
    {Code::TabInText, "tab-in-text"},
    {Code::NonAscii, "non-ascii"},
    {Code::ControlCharacter, "control-character"},
    {Code::SayinWindow, "sayin-window"},
    {Code::SayinNoText, "sayin-no-text"},
    {Code::SayinSkipped, "sayin-skipped"},
    {Code::SlotNumber, "slot-number"},
    {Code::SlotRange, "slot-range"},
    {Code::SlotFraction, "slot-fraction"},
    {Code::AfterNumber, "after-number"},
    {Code::ReadMissing, "read-missing"},
    {Code::ReadNotFile, "read-not-file"},
    {Code::ReadUnreadable, "read-unreadable"},
    {Code::ReadFails, "read-fails"},
    {Code::ReadQueued, "read-queued"},
    {Code::ReadLoop, "read-loop"},
    {Code::WindowTableFull, "window-table-full"},
    {Code::BoxInOtherWindow, "box-in-other-window"},
    {Code::LineTableFull, "line-table-full"},
    {Code::NoWindowForLine, "no-window-for-line"},
    {Code::LineOffScreen, "line-off-screen"},
    {Code::LineBelowWindow, "line-below-window"},
    {Code::LineTooWide, "line-too-wide"},
    {Code::MinNoWindow, "min-no-window"},
    {Code::DelNoWindow, "del-no-window"},
    {Code::SameTitle, "same-title"},
    {Code::TaskbarOverflow, "taskbar-overflow"},
    {Code::LinesWaiting, "lines-waiting"},
    {Code::QueueFull, "queue-full"},
    {Code::HundredthError, "hundredth-error"},
    {Code::AfterShutdown, "after-shutdown"},
    {Code::DryRunTime, "dry-run-time"},
    {Code::UnknownCode, "unknown-code"},
};
const size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

std::string_view CodeName(Code code) {
    for (const CodeEntry& e : kCodes)
        if (e.code == code) return e.name;
    return "";
}

std::optional<Code> CodeNamed(std::string_view name) {
    for (const CodeEntry& e : kCodes)
        if (e.name == name) return e.code;
    return std::nullopt;
}

}  // namespace front::check
