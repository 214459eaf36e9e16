// Running another program to its end or in place of this one, and limiting this one's run time.
#pragma once

// Whether this process has one for a child to share.
bool hasConsole();

// Waits for the command and returns its exit code, or -1, also after an error for a line that is too long.
// The child shares the standard streams unless `letters`, which may be null, holds a 'q'. The line runs as
// written: one that starts the command interpreter hands it each '%' and operator to read, and under Wine
// the interpreter expands a '%' once more inside a script. Text from outside belongs in an argument vector,
// such as that of gen_execvp_quoted, ut_spawnv or a UTCommand. A script that the line's first word names is
// found and checked as locateScript does, and runs by the full path found; -1 when it is refused.
int gen_spawn(const char* commandLine, const char* letters);
inline int gen_system(const char* commandLine) { return gen_spawn(commandLine, ""); }

// A new text in quotes, which the C run time reads back as the one argument `text`. Empty stays empty. No
// quoting keeps a broken character (see os_is_whole_ansi_text) apart from the byte after it, so such a text
// does not come back whole. The quoting is for programs: the command interpreter reads a '%' inside quotes
// too, and takes a quote written as \" for the end of the quoted part, so in a line that starts a script it
// does not keep an argument whole.
char* gen_quote_arg(const char* text);

// Runs the program in place of this process, with the null-terminated `argv`, and returns only on failure.
// A program without a folder or a drive is searched for here and then along PATH, and one without extension
// as ".com", ".exe", ".bat" and ".cmd"; the file found is the one that runs, and errno is ENOENT when there
// is none. A script is run by the path that scriptPath gives, as scriptCommand describes. Nothing runs,
// after an error, when the name or the line is too long for the system (see process_limits.h), when an
// argument holds a broken character (see os_is_whole_ansi_text) or what scriptCommand refuses, when
// scriptPath refuses the script's path, or, under Wine, when a script's path or argument holds a '%'.
int gen_execvp_quoted(const char* program, const char* const* argv);

// Has the system end this process after so much user time. A refusal ends it at once.
void gen_set_cpu_time_limit(int seconds);
