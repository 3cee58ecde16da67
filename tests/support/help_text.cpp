// Reads --help's option lines apart and takes the facts out of a text.
#include "support/help_text.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "support/support.h"

namespace testing_support {

std::vector<HelpOption> HelpOptions() {
    ExeResult r = RunExe({"--help"}, std::filesystem::temp_directory_path());
    EXPECT_EQ(r.exitCode, 0);
    std::vector<HelpOption> options;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        size_t namesEnd = line.find(' ', 2);
        HelpOption o;
        std::istringstream names(line.substr(2, namesEnd - 2));
        for (std::string name; std::getline(names, name, ',');) o.names.push_back(name);
        o.text = namesEnd == std::string::npos ? "" : line.substr(namesEnd);
        for (const char* front : {"headless", "window"}) {
            std::string mark = std::string(1, static_cast<char>(std::toupper(front[0]))) + (front + 1) + ":";
            if (o.text.find("  " + mark) != std::string::npos) o.front = front;
        }
        options.push_back(o);
    }
    EXPECT_GT(options.size(), 5u);
    return options;
}

namespace {
const std::regex kNumber(R"(\d+([.:]\d+)*)");
}  // namespace

std::set<std::string> Facts(const std::string& text) {
    std::set<std::string> facts;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kNumber); it != std::sregex_iterator(); ++it)
        facts.insert(it->str());
    const std::regex choices(R"(\{([a-z,]+)\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), choices); it != std::sregex_iterator(); ++it) {
        std::istringstream list((*it)[1].str());
        for (std::string choice; std::getline(list, choice, ',');) facts.insert(choice);
    }
    return facts;
}

std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kNumber); it != std::sregex_iterator(); ++it)
        words.insert(it->str());
    const std::regex word("[a-z]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.insert(it->str());
    return words;
}

}  // namespace testing_support
