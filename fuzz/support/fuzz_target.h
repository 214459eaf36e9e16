// What every fuzz target is built on.
#pragma once

#include <string_view>
#include <vector>

// Each target defines this. Messages are formatted and dropped, and an exit counts as a crash.
// So that short inputs reach the limits of length and depth, "~~3 ab~~" in one arrives as "ababab".
void fuzzOneInput(std::string_view input);

// Ends the run with a finding unless `holds`.
void expect(bool holds, const char* what);

// At least one piece. They point into `text`.
std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator);

inline bool hasOption(std::string_view options, char letter) { return options.find(letter) != options.npos; }
