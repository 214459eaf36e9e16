// The limits of the calls that start a program, which the system reports late or, under Wine, by faulting.
// They count characters as the system does, once it has converted the text from the ANSI code page (see
// os_ansi_character_count). Each check reports a refusal through the messages and returns false.
#pragma once

#include <string_view>

// A program's name shorter than MAX_PATH, the most that the ANSI calls take.
bool programNameFits(std::string_view program);

// A command line of at most 32766 characters, which with its NUL is the most that a new process gets. A null
// `program` stands for the line's first word.
bool commandLineFits(const char* program, std::string_view commandLine);
