// Outcome checks of a headless run, one short line each: shared by the guide's and the examples' tests.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/support.h"

namespace expect {

using Json = nlohmann::ordered_json;

// A word of a check line; a quoted word may hold blanks, and \" stands for a quote in it.
struct Word {
    std::string text;
    bool quoted = false;
};

bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error);

// What a run left behind: its folder, the state and picture to check, the last command line's result.
struct Outcome {
    std::string dir;
    Json dump;                          // null until a state is known
    testing_support::Picture picture;   // empty: the machine's screen as it is now
    int exitCode = 0;
    std::string out, err;
};

bool SameNumber(double a, double b);

// Checks one line against the outcome; returns an empty text when it holds, otherwise what is wrong.
std::string Check(const std::string& line, Outcome& o);

}  // namespace expect
