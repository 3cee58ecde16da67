// `tivora --lsp` spoken to as an editor speaks to it, over a pipe: diagnostics, a quick fix that clears one, hover, completion, definition, symbols, bounds.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/support.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

constexpr int kWaitMs = 20000;

// The server as a child process, its standard input and output on pipes.
class Client {
public:
    explicit Client(const std::string& dir) {
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            ::execl(TIVORA_EXE, TIVORA_EXE, "--lsp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~Client() {
        CloseInput();
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void Raw(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            ssize_t n = ::write(to_, bytes.data() + at, bytes.size() - at);
            ASSERT_GT(n, 0);
            at += static_cast<size_t>(n);
        }
    }
    void Send(const json& m) {
        std::string body = m.dump();
        Raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    json Request(const std::string& method, const json& params) {
        Send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
        for (;;) {
            json m = Next();
            if (m.is_null() || (m.contains("id") && m["id"] == id_)) return m;
        }
    }
    void Notify(const std::string& method, const json& params) {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // The next message, or null when none comes in time.
    json Next() {
        std::string header;
        while (header.size() < 4 || header.compare(header.size() - 4, 4, "\r\n\r\n") != 0) {
            char c;
            if (!ReadSome(&c, 1)) return nullptr;
            header.push_back(c);
        }
        size_t length = std::stoul(header.substr(header.find(':') + 1));
        std::string body(length, '\0');
        if (!ReadSome(body.data(), length)) return nullptr;
        return json::parse(body);
    }
    json Diagnostics() {
        json m = Next();
        EXPECT_EQ(m.value("method", ""), "textDocument/publishDiagnostics") << m.dump();
        return m.is_null() ? json::array() : m["params"]["diagnostics"];
    }
    void CloseInput() {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
    }
    int Exit() {
        CloseInput();
        int status = 0;
        for (int waited = 0; waited < kWaitMs; waited += 10) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        return -2;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1, id_ = 0;

    bool ReadSome(char* into, size_t n) {
        for (size_t got = 0; got < n;) {
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, kWaitMs) <= 0) return false;
            ssize_t r = ::read(from_, into + got, n - got);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }
};

json Doc(const std::string& uri) { return {{"uri", uri}}; }
json At(int line, int character) { return {{"line", line}, {"character", character}}; }

// The edits of a quick fix applied to a text, last first, as an editor applies them (lines end at a line feed).
std::string Apply(std::string text, json edits) {
    auto offset = [&text](const json& p) {
        size_t at = 0;
        for (int line = 0; line < p["line"].get<int>(); line++) at = text.find('\n', at) + 1;
        return at + p["character"].get<size_t>();
    };
    std::sort(edits.begin(), edits.end(), [&](const json& a, const json& b) {
        return offset(a["range"]["start"]) > offset(b["range"]["start"]);
    });
    for (const json& e : edits) {
        size_t from = offset(e["range"]["start"]), to = offset(e["range"]["end"]);
        text.replace(from, to - from, e["newText"].get<std::string>());
    }
    return text;
}

TEST(LanguageServer, DiagnosticsWithCodesAndAQuickFixThatClearsThem) {
    TempDir dir;
    Client c(dir.path());
    json init = c.Request("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
    EXPECT_EQ(init["result"]["capabilities"]["textDocumentSync"], 1) << init.dump();
    c.Notify("initialized", json::object());
    const std::string uri = "file://" + dir.path() + "/start.app";
    // An editor's text with line feeds alone: the line-end finding, with its fix; the text stays the editor's.
    std::string text = "CREATEWINDOW Notes\nsayin 2 Hello\n";
    c.Notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "tivora"}, {"version", 1}, {"text", text}}}});
    json d = c.Diagnostics();
    ASSERT_EQ(d.size(), 1u) << d.dump();
    EXPECT_EQ(d[0]["code"], "lf-line-end");
    EXPECT_EQ(d[0]["severity"], 2);
    EXPECT_EQ(d[0]["range"]["start"]["line"], 0);
    // Each fix as a quick fix, until none is left; the diagnostics go with them.
    for (int round = 0; round < 3 && !d.empty(); round++) {
        int line = d[0]["range"]["start"]["line"];
        json actions = c.Request("textDocument/codeAction",
                                 {{"textDocument", Doc(uri)}, {"range", {{"start", At(line, 0)}, {"end", At(line, 0)}}},
                                  {"context", {{"diagnostics", d}}}})["result"];
        ASSERT_FALSE(actions.empty()) << d.dump();
        EXPECT_EQ(actions[0]["kind"], "quickfix");
        EXPECT_EQ(actions[0]["diagnostics"][0]["code"], d[0]["code"]);
        text = Apply(text, actions[0]["edit"]["changes"][uri]);
        c.Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", round + 2}}},
                                            {"contentChanges", {{{"text", text}}}}});
        json next = c.Diagnostics();
        for (const json& n : next) EXPECT_NE(n["code"], d[0]["code"]) << "the fix did not clear its diagnostic";
        d = next;
    }
    EXPECT_TRUE(d.empty()) << d.dump();
    EXPECT_EQ(text, "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n");
    EXPECT_EQ(c.Request("shutdown", nullptr)["result"], nullptr);
    c.Notify("exit", nullptr);
    EXPECT_EQ(c.Exit(), 0);
}

TEST(LanguageServer, HoverCompletionDefinitionAndSymbols) {
    TempDir dir;
    dir.Write("more.app", "BEEP\r\n");
    Client c(dir.path());
    c.Request("initialize", {{"capabilities", json::object()}});
    const std::string uri = "file://" + dir.path() + "/start.app";
    const std::string text = "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\nDEL 2\r\nMIN 2\r\nREAD more.app\r\nS\r\n";
    c.Notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "tivora"}, {"version", 1}, {"text", text}}}});
    EXPECT_TRUE(c.Diagnostics().size() > 0);   // MIN 2 after DEL 2: no window there
    // A keyword: the guide's words on it.
    json hover = c.Request("textDocument/hover", {{"textDocument", Doc(uri)}, {"position", At(1, 2)}})["result"];
    EXPECT_NE(hover["contents"]["value"].get<std::string>().find("adds a line of text to window"), std::string::npos)
        << hover.dump();
    // A slot number: the window there when the line runs, and the same slot later, empty.
    hover = c.Request("textDocument/hover", {{"textDocument", Doc(uri)}, {"position", At(2, 4)}})["result"];
    EXPECT_EQ(hover["contents"]["value"], "window slot 2: \"Notes\" when this line runs");
    hover = c.Request("textDocument/hover", {{"textDocument", Doc(uri)}, {"position", At(3, 4)}})["result"];
    EXPECT_EQ(hover["contents"]["value"], "window slot 2: no window there when this line runs");
    // A line past the end, however far (beyond what an int holds, or as a float), is the
    // last line, which is empty here: nothing to say. It is never wrapped round to another.
    for (const json& line : {json(4294967298ULL), json(1e300), json(9.5e18)}) {
        hover = c.Request("textDocument/hover", {{"textDocument", Doc(uri)}, {"position", {{"line", line}, {"character", 4}}}});
        EXPECT_EQ(hover["result"], nullptr) << line << ": " << hover.dump();
    }
    // Completion: keywords at a line's start, slots of the windows made, files after READ.
    auto labels = [&](int line, int character) {
        std::set<std::string> got;
        json reply = c.Request("textDocument/completion", {{"textDocument", Doc(uri)}, {"position", At(line, character)}});
        for (const json& item : reply["result"]) got.insert(item["label"].get<std::string>());
        return got;
    };
    std::set<std::string> keywords = labels(5, 1);
    EXPECT_EQ(keywords.size(), 11u);
    EXPECT_TRUE(keywords.count("SAYIN") && keywords.count("CREATEWINDOW"));
    EXPECT_EQ(labels(2, 4), (std::set<std::string>{"1", "2"}));
    EXPECT_TRUE(labels(4, 5).count("more.app"));
    // Definition on a READ: its file.
    json where = c.Request("textDocument/definition", {{"textDocument", Doc(uri)}, {"position", At(4, 7)}})["result"];
    EXPECT_EQ(where["uri"], "file://" + dir.path() + "/more.app");
    // Symbols: the windows the script makes, by title and slot.
    json symbols = c.Request("textDocument/documentSymbol", {{"textDocument", Doc(uri)}})["result"];
    ASSERT_EQ(symbols.size(), 1u) << symbols.dump();
    EXPECT_EQ(symbols[0]["name"], "Notes");
    EXPECT_EQ(symbols[0]["detail"], "window slot 2");
    EXPECT_EQ(symbols[0]["range"]["start"]["line"], 0);
}

// What no editor should send is answered or passed over, and the server goes on; a
// stream that ends without shutdown is a failure.
TEST(LanguageServer, BoundedAndRobustInput) {
    TempDir dir;
    Client c(dir.path());
    c.Raw("Content-Length: 9\r\n\r\nnot json!");
    json error = c.Next();
    EXPECT_EQ(error["error"]["code"], -32700) << error.dump();
    // A body beyond the limit is read past, not kept, and answered.
    constexpr size_t kHuge = (64u << 20) + 1;
    c.Raw("Content-Length: " + std::to_string(kHuge) + "\r\n\r\n");
    std::string chunk(1 << 20, ' ');
    for (size_t left = kHuge; left > 0;) {
        size_t n = std::min(left, chunk.size());
        c.Raw(chunk.substr(0, n));
        left -= n;
    }
    error = c.Next();
    EXPECT_EQ(error["error"]["code"], -32600) << error.dump();
    c.Raw("Content-Length: x\r\n\r\n");   // no length to read: passed over
    // An open document asked about with fields missing or of the wrong type: an error, not a fall.
    c.Notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///x.app"}, {"text", "BEEP\r\n"}}}});
    c.Diagnostics();
    json bad = c.Request("textDocument/hover", {{"textDocument", Doc("file:///x.app")}, {"position", "here"}});
    EXPECT_EQ(bad["error"]["code"], -32600) << bad.dump();
    bad = c.Request("textDocument/codeAction", {{"textDocument", Doc("file:///x.app")}});
    EXPECT_EQ(bad["error"]["code"], -32600) << bad.dump();
    // However many documents an editor opens, the server keeps a bounded number: the one
    // past them is not checked and says so, until another is closed.
    constexpr int kKept = 256;
    for (int i = 1; i < kKept; i++) {
        c.Notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///d" + std::to_string(i) + ".app"}, {"text", "BEEP\r\n"}}}});
        ASSERT_TRUE(c.Diagnostics().empty()) << i;
    }
    auto openOneMore = [&c]() {
        c.Notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///more.app"}, {"text", "BEEP\r\n"}}}});
        return c.Diagnostics();
    };
    json refused = openOneMore();
    ASSERT_EQ(refused.size(), 1u) << refused.dump();
    EXPECT_EQ(refused[0]["message"], "not checked: more than 256 documents are open; close some");
    EXPECT_TRUE(c.Request("textDocument/documentSymbol", {{"textDocument", Doc("file:///more.app")}})["result"].empty());
    c.Notify("textDocument/didClose", {{"textDocument", Doc("file:///d1.app")}});
    EXPECT_TRUE(openOneMore().empty());
    json unknown = c.Request("workspace/noSuchThing", json::object());
    EXPECT_EQ(unknown["error"]["code"], -32601) << unknown.dump();
    EXPECT_EQ(c.Request("initialize", {{"capabilities", json::object()}})["result"]["serverInfo"]["name"], "tivora");
    EXPECT_EQ(c.Exit(), 1);
}

// Garbage in any amount is said once a stretch, not once a piece: a stream of unreadable
// headers, NUL bytes or blank lines cannot fill the log. A readable message after the
// garbage is still answered, and a message cut short by the end of the input is named.
TEST(LanguageServer, GarbageIsSaidOnceAStretchAndACutMessageIsNamed) {
    TempDir dir;
    const std::string shutdown = R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})";
    std::string in;
    for (int i = 0; i < 2000; i++) in += "garbage\r\n\r\n";
    in += std::string(100000, '\0') + "\n\n";
    in += "Content-Length: " + std::to_string(shutdown.size()) + "\r\n\r\n" + shutdown;
    for (int i = 0; i < 2000; i++) in += "X-Nothing: here\r\n\r\n";
    in += "Content-Length: 100\r\n\r\n{\"jsonrpc\":";
    dir.Write("in", in);
    std::string command = std::string("cd '") + dir.path() + "' && '" TIVORA_EXE "' --lsp <in >out 2>err";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);   // no exit message came
    EXPECT_NE(testing_support::ReadFile(dir.File("out")).find("\"id\":1"), std::string::npos) << "shutdown unanswered";
    std::string err = testing_support::ReadFile(dir.File("err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err.substr(0, 2000);
    EXPECT_NE(err.find("tivora: --lsp: the input ended inside a message\n"), std::string::npos) << err.substr(0, 2000);
}

}  // namespace
