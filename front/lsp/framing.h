// Language Server Protocol messages on a byte stream: a Content-Length header, a blank line, a JSON body.
#pragma once
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace front::lsp {

// A body beyond this is not taken in: it is read past, in pieces, and answered as an error.
constexpr size_t kLargestMessage = 64u << 20;
constexpr size_t kLongestHeader = 1024;   // one header line
constexpr int kMostHeaders = 16;

enum class Read { Message, End, Cut, TooLarge, Bad };

// The next message's body. End at the stream's end, Cut when it ends inside a body; Bad for a header block without a
// Content-Length or with lines too long (what follows is read as the next message).
Read ReadMessage(std::istream& in, std::string& body);

// One message, framed, and flushed; false when it could not be written.
bool WriteMessage(std::ostream& out, const nlohmann::json& message);

}  // namespace front::lsp
