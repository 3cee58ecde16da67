// The language server: documents as the editor has them, checked as --check checks files, answered in the protocol's terms.
#include "front/lsp/server.h"

#include <filesystem>
#include <istream>
#include <map>
#include <ostream>

#include "base/records.h"
#include "checker/check.h"
#include "checker/check_cli.h"
#include "checker/rules.h"
#include "commands/language.h"
#include "front/host/options.h"
#include "front/lsp/framing.h"
#include "front/lsp/guide_text.h"
#include "front/lsp/positions.h"

namespace front::lsp {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kMethodNotFound = -32601, kInvalidRequest = -32600, kParseError = -32700;
constexpr size_t kMostFileNames = 200;   // READ completion offers at most this many names
// The open documents kept and checked, however many an editor opens: beyond these the
// server keeps no more, so its memory stays bounded, and says so on the document.
constexpr size_t kMostDocuments = 256;
constexpr size_t kMostDocumentBytes = 64u << 20;   // all their texts together
constexpr int kSeverityWarning = 2, kSeverityInformation = 3;
constexpr int kCompletionKeyword = 14, kCompletionFile = 17, kCompletionValue = 12;
constexpr int kSymbolObject = 19;

struct Document {
    std::string text;           // exactly as the editor sent it
    std::string path;           // "" for an address that is no file
    check::CheckResult result;  // of the text as it is now
};

class Server {
public:
    Server(std::ostream& out, std::ostream& log) : out_(out), log_(log) {}

    // False once the editor has said exit.
    bool Handle(const json& m) {
        std::string method = m.value("method", "");
        const json params = m.contains("params") && m.at("params").is_object() ? m.at("params") : json::object();
        bool request = m.contains("id");
        if (method == "exit") {
            exited_ = true;
            return false;
        }
        if (method == "initialize") return Reply(m, Capabilities());
        if (method == "shutdown") {
            shutdown_ = true;
            return Reply(m, nullptr);
        }
        if (method == "textDocument/didOpen") return Open(params.at("textDocument"));
        if (method == "textDocument/didChange") return Change(params);
        if (method == "textDocument/didClose") {
            Forget(params.at("textDocument").value("uri", ""));
            return true;
        }
        Document* doc = request && params.contains("textDocument") ? Find(params.at("textDocument").value("uri", "")) : nullptr;
        if (method == "textDocument/hover") return Reply(m, doc ? Hover(*doc, params.at("position")) : json(nullptr));
        if (method == "textDocument/completion") return Reply(m, doc ? Complete(*doc, params.at("position")) : json::array());
        if (method == "textDocument/codeAction") return Reply(m, doc ? Actions(*doc, params) : json::array());
        if (method == "textDocument/definition") return Reply(m, doc ? Definition(*doc, params.at("position")) : json(nullptr));
        if (method == "textDocument/documentSymbol") return Reply(m, doc ? Symbols(*doc) : json::array());
        if (request && method.rfind("$/", 0) != 0) return Error(m["id"], kMethodNotFound, "no such method: " + method);
        return true;   // a notification this server has no use for
    }

    bool Error(const json& id, int code, const std::string& message) {
        return Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
    }

    bool ShutDownFirst() const { return shutdown_ && exited_; }

private:
    std::ostream& out_;
    std::ostream& log_;
    std::map<std::string, Document> docs_;
    size_t textBytes_ = 0;   // of every document kept
    bool shutdown_ = false, exited_ = false;

    bool Send(const json& m) {
        if (WriteMessage(out_, m)) return true;
        log_ << "tivora: --lsp: the editor's stream cannot be written\n";
        return false;
    }
    bool Reply(const json& request, const json& result) {
        if (!request.contains("id")) return true;
        return Send({{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", result}});
    }

    static json Capabilities() {
        return {{"capabilities",
                 {{"textDocumentSync", 1},   // the whole text on every change
                  {"hoverProvider", true},
                  {"completionProvider", {{"triggerCharacters", {" "}}}},
                  {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
                  {"definitionProvider", true},
                  {"documentSymbolProvider", true}}},
                {"serverInfo", {{"name", "tivora"}, {"version", kVersion}}}};
    }

    Document* Find(const std::string& uri) {
        auto it = docs_.find(uri);
        return it == docs_.end() ? nullptr : &it->second;
    }

    void Forget(const std::string& uri) {
        auto it = docs_.find(uri);
        if (it == docs_.end()) return;
        textBytes_ -= it->second.text.size();
        docs_.erase(it);
    }

    // The document's new text kept and checked, or, past the bounds, the document let go
    // of and one diagnostic saying why it is not checked.
    bool Keep(const std::string& uri, std::string text) {
        Document* d = Find(uri);
        const size_t others = textBytes_ - (d ? d->text.size() : 0);
        if ((!d && docs_.size() >= kMostDocuments) || text.size() > kMostDocumentBytes - others) {
            Forget(uri);
            const std::string why = text.size() > kMostDocumentBytes - others
                                        ? "not checked: the open documents together are more than " +
                                              std::to_string(kMostDocumentBytes >> 20) + " MiB; close some"
                                        : "not checked: more than " + std::to_string(kMostDocuments) +
                                              " documents are open; close some";
            json zero = {{"line", 0}, {"character", 0}};
            json diagnostic = {{"range", {{"start", zero}, {"end", zero}}},
                               {"severity", kSeverityWarning},
                               {"source", "tivora"},
                               {"message", why}};
            return Send({{"jsonrpc", "2.0"},
                         {"method", "textDocument/publishDiagnostics"},
                         {"params", {{"uri", uri}, {"diagnostics", json::array({diagnostic})}}}});
        }
        if (!d) {
            d = &docs_[uri];
            d->path = PathOfUri(uri);
        }
        textBytes_ = others + text.size();
        d->text = std::move(text);
        return Analyse(uri, *d);
    }

    bool Open(const json& item) { return Keep(item.value("uri", ""), item.value("text", "")); }

    bool Change(const json& params) {
        std::string uri = params.at("textDocument").value("uri", "");
        if (!Find(uri) || !params.contains("contentChanges") || params.at("contentChanges").empty()) return true;
        return Keep(uri, params.at("contentChanges").back().value("text", ""));
    }

    // The check of the text as the editor has it; a READ finds an open document by its
    // path before the file on disk, and the document itself as it now reads.
    bool Analyse(const std::string& uri, Document& d) {
        check::ScriptFile start;
        start.shown = d.path.empty() ? uri : d.path;
        start.id = start.shown;
        start.SetText(d.text);
        check::ScriptReader host = check::HostReader(d.path.empty() ? std::string() : d.path);
        check::ScriptReader read = [&](std::string_view name) {
            check::ScriptFile f = host(name);
            std::error_code ec;
            std::string real = fs::weakly_canonical(f.shown, ec).string();
            for (const auto& [otherUri, other] : docs_) {
                if (other.path.empty() || fs::weakly_canonical(other.path, ec).string() != real) continue;
                f.status = check::ScriptFile::Status::Read;
                f.id = other.path == d.path ? start.id : other.path;
                f.SetText(other.path == d.path ? d.text : other.text);
            }
            return f;
        };
        d.result = check::CheckScript(start, read);
        Lines lines(d.text);
        json diagnostics = json::array();
        for (const check::Finding& f : d.result.findings) {
            if (f.file != start.shown || f.verboseOnly) continue;
            diagnostics.push_back({{"range", RangeOf(lines, f)},
                                   {"severity", f.severity == check::Severity::Warning ? kSeverityWarning : kSeverityInformation},
                                   {"code", std::string(check::CodeName(f.code))},
                                   {"source", "tivora"},
                                   {"message", f.text}});
        }
        return Send({{"jsonrpc", "2.0"},
                     {"method", "textDocument/publishDiagnostics"},
                     {"params", {{"uri", uri}, {"diagnostics", diagnostics}}}});
    }

    // From the finding's column to the end of the word there.
    static json RangeOf(const Lines& lines, const check::Finding& f) {
        std::string_view l = lines.Line(f.line - 1);
        size_t from = std::min(static_cast<size_t>(f.column - 1), l.size()), to = from;
        if (from == l.size()) from = 0;   // at the line's end (a line end of its own): the whole line
        while (to < l.size() && l[to] != ' ' && l[to] != '\t') to++;
        if (to == from && to < l.size()) to++;
        return {{"start", lines.Position(f.line, static_cast<int>(from) + 1)},
                {"end", lines.Position(f.line, static_cast<int>(to) + 1)}};
    }

    static std::string_view Trimmed(std::string_view line) {
        size_t lead = line.find_first_not_of(' ');
        line = lead == std::string_view::npos ? std::string_view() : line.substr(lead);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        return line;
    }

    // The command of a line whose position is asked about, and where the line starts.
    struct At {
        int line = 0;             // from 0
        std::string_view text;    // the line, blanks around it removed
        size_t lead = 0;          // the blanks before it
        size_t column = 0;        // the position, in bytes from the command's start
    };
    static At AtPosition(const Lines& lines, const json& position) {
        At a;
        a.line = std::clamp(PositionNumber(position, "line"), 0, lines.map.Lines() - 1);
        std::string_view raw = lines.Line(a.line);
        a.lead = std::min(raw.find_first_not_of(' '), raw.size());
        a.text = Trimmed(raw);
        size_t offset = lines.Offset(position) - lines.map.LineStart(a.line + 1);
        a.column = offset > a.lead ? offset - a.lead : 0;
        return a;
    }

    const check::CommandSeen* SeenAt(const Document& d, const Lines& lines, int line) const {
        for (const check::CommandSeen& c : d.result.commands)
            if (lines.map.Line(c.offset) == line + 1) return &c;
        return nullptr;
    }

    static json Markdown(const std::string& text) { return {{"contents", {{"kind", "markdown"}, {"value", text}}}}; }

    json Hover(const Document& d, const json& position) const {
        Lines lines(d.text);
        At a = AtPosition(lines, position);
        size_t wordEnd = std::min(a.text.find(' '), a.text.size());
        std::string_view word = a.text.substr(0, wordEnd);
        std::string_view keyword = check::MatchKeyword(a.text);
        if (a.column <= wordEnd) {
            for (const Keyword& row : Keywords())
                if (word == check::KeywordName(row.keyword)) {
                    std::string text = KeywordText(word);
                    return text.empty() ? json(nullptr) : Markdown(text);
                }
            return nullptr;
        }
        // A window number: which window it names when the line runs.
        if (keyword != kMin && keyword != kDel && keyword != kSayIn) return nullptr;
        std::string_view arg = a.text.substr(ArgumentStart(keyword) - 1);
        int slot = keyword == kSayIn ? (arg[0] >= '1' && arg[0] <= '9' ? arg[0] - '0' : 0) : std::atoi(std::string(arg).c_str());
        if (slot < 1 || slot > kWindowSlots) return Markdown("no window slot: slots are 1 to " + std::to_string(kWindowSlots));
        const check::CommandSeen* seen = SeenAt(d, lines, a.line);
        if (!seen) return Markdown("window slot " + std::to_string(slot) + ": the dry run did not reach this line");
        const std::string& title = seen->titles[static_cast<size_t>(slot - 1)];
        return Markdown(title.empty() ? "window slot " + std::to_string(slot) + ": no window there when this line runs"
                                      : "window slot " + std::to_string(slot) + ": \"" + title +
                                            "\" when this line runs");
    }

    json Complete(const Document& d, const json& position) const {
        Lines lines(d.text);
        At a = AtPosition(lines, position);
        std::string_view before = a.text.substr(0, std::min(a.column, a.text.size()));
        json items = json::array();
        if (before.find(' ') == std::string_view::npos) {
            for (const Keyword& row : Keywords())
                items.push_back({{"label", std::string(check::KeywordName(row.keyword))},
                                 {"kind", kCompletionKeyword},
                                 {"insertText", std::string(row.keyword)}});
            return items;
        }
        if (before.substr(0, kRead.size()) == kRead && !d.path.empty()) {
            std::error_code ec;
            fs::path folder = fs::path(d.path).parent_path();
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end && items.size() < kMostFileNames; it.increment(ec))
                if (it->is_regular_file(ec))
                    items.push_back({{"label", it->path().filename().string()}, {"kind", kCompletionFile}});
            return items;
        }
        bool sayin = before.substr(0, kSayIn.size()) == kSayIn;
        if (!sayin && before.substr(0, kMin.size()) != kMin && before.substr(0, kDel.size()) != kDel) return items;
        // The windows the script has made by then, and the Information window it starts with.
        std::map<int, std::string> made{{1, "Information"}};
        for (const check::CommandSeen& c : d.result.commands)
            if (c.opens > 0) made[c.opens] = c.opensTitle;
        for (const auto& [slot, title] : made) {
            if (sayin && slot > 9) continue;
            items.push_back({{"label", std::to_string(slot)}, {"kind", kCompletionValue}, {"detail", title}});
        }
        return items;
    }

    static std::string FixTitle(const check::Finding& f) {
        std::string code(check::CodeName(f.code));
        if (f.code == check::Code::LfLineEnd) return "End every line with CR LF [" + code + "]";
        if (f.fix.size() == 1 && f.fix[0].text.empty()) return "Remove what stands in the way [" + code + "]";
        if (f.fix.size() == 1) return "Write \"" + f.fix[0].text + "\" [" + code + "]";
        return "Put the line in double quotes [" + code + "]";
    }

    json Actions(const Document& d, const json& params) const {
        Lines lines(d.text);
        int first = PositionNumber(params.at("range").at("start"), "line"),
            last = PositionNumber(params.at("range").at("end"), "line", first);
        std::string uri = params.at("textDocument").value("uri", "");
        json actions = json::array();
        for (const check::Finding& f : d.result.findings) {
            if (f.fix.empty() || f.line - 1 < first || f.line - 1 > last) continue;
            json edits = json::array();
            for (const check::Edit& e : f.fix)
                edits.push_back({{"range", {{"start", lines.Position(e.line, e.column)}, {"end", lines.Position(e.endLine, e.endColumn)}}},
                                 {"newText", e.text}});
            json diagnostic = {{"range", RangeOf(lines, f)}, {"code", std::string(check::CodeName(f.code))},
                               {"message", f.text}, {"source", "tivora"}};
            actions.push_back({{"title", FixTitle(f)},
                               {"kind", "quickfix"},
                               {"diagnostics", {diagnostic}},
                               {"isPreferred", true},
                               {"edit", {{"changes", {{uri, edits}}}}}});
        }
        return actions;
    }

    json Definition(const Document& d, const json& position) const {
        Lines lines(d.text);
        At a = AtPosition(lines, position);
        if (check::MatchKeyword(a.text) != kRead || d.path.empty()) return nullptr;
        // The name exactly as the shell opens it, relative to the script's folder.
        std::string name(lines.Line(a.line).substr(a.lead + kRead.size()));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        fs::path target = name.front() == '/' ? fs::path(name) : fs::path(d.path).parent_path() / name;
        std::error_code ec;
        if (!fs::is_regular_file(target, ec)) return nullptr;
        json zero = {{"line", 0}, {"character", 0}};
        return {{"uri", UriOfPath(target.lexically_normal().string())}, {"range", {{"start", zero}, {"end", zero}}}};
    }

    json Symbols(const Document& d) const {
        Lines lines(d.text);
        json symbols = json::array();
        for (const check::CommandSeen& c : d.result.commands) {
            if (c.opens == 0) continue;
            int line = lines.map.Line(c.offset);
            json range = {{"start", lines.Position(line, 1)},
                          {"end", lines.Position(line, static_cast<int>(lines.Line(line - 1).size()) + 1)}};
            symbols.push_back({{"name", c.opensTitle.empty() ? "(no title)" : c.opensTitle},
                               {"detail", "window slot " + std::to_string(c.opens)},
                               {"kind", kSymbolObject},
                               {"range", range},
                               {"selectionRange", range}});
        }
        return symbols;
    }
};

}  // namespace

int RunLanguageServer(std::istream& in, std::ostream& out, std::ostream& log) {
    Server server(out, log);
    // Unreadable messages are said once for each stretch of them, so that a stream of
    // garbage (a wrong program on the other end, /dev/zero) cannot fill the log.
    bool inBadStretch = false;
    for (std::string body;;) {
        Read r = ReadMessage(in, body);
        if (r == Read::Bad) {
            if (!inBadStretch) log << "tivora: --lsp: a message without a readable Content-Length header was passed over (and any unreadable ones right after it)\n";
            inBadStretch = true;
            continue;
        }
        inBadStretch = false;
        if (r == Read::Cut) {
            log << "tivora: --lsp: the input ended inside a message\n";
            break;
        }
        if (r == Read::End) break;
        if (r == Read::TooLarge) {
            log << "tivora: --lsp: a message of more than " << (kLargestMessage >> 20) << " MiB was passed over\n";
            if (!server.Error(nullptr, kInvalidRequest, "the message is too large")) break;
            continue;
        }
        json m = json::parse(body, nullptr, false);
        if (m.is_discarded() || !m.is_object()) {
            if (!server.Error(nullptr, kParseError, "the message is no JSON object")) break;
            continue;
        }
        bool goOn;
        try {
            goOn = server.Handle(m);
        } catch (const json::exception& e) {   // a field of the wrong type
            goOn = server.Error(m.contains("id") ? m["id"] : json(nullptr), kInvalidRequest, e.what());
        }
        if (!goOn) break;
    }
    return server.ShutDownFirst() ? 0 : 1;
}

}  // namespace front::lsp
