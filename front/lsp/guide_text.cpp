// The keyword sections of the user guide, found in the guide's text built into the program.
#include "front/lsp/guide_text.h"

#include <sstream>

namespace front::lsp {

namespace {
#include "lsp_guide_text.inc"

// A "### " heading names the keyword when one of its words is the keyword ("### SHOWBAR and HIDEBAR").
bool Names(const std::string& heading, std::string_view keyword) {
    std::istringstream words(heading.substr(4));
    for (std::string w; words >> w;)
        if (w == keyword) return true;
    return false;
}
}  // namespace

std::string KeywordText(std::string_view keyword) {
    std::istringstream in{std::string(kGuideText)};
    std::string line, text;
    bool inside = false, inLanguage = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            if (inside) break;
            inLanguage = line == "## The command language";
            continue;
        }
        if (line.rfind("### ", 0) == 0) {
            if (inside) break;
            inside = inLanguage && Names(line, keyword);
            if (inside) text = "**" + line.substr(4) + "**\n\n";
            continue;
        }
        if (!inside) continue;
        if (line.rfind("```", 0) == 0) break;   // the prose ends where the examples begin
        text += line + "\n";
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return inside || !text.empty() ? text : "";
}

}  // namespace front::lsp
