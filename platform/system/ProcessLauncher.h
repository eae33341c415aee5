// Starting another program, such as a web browser, that runs on its own.
#pragma once

#include <string>
#include <vector>

// The file a program name stands for: the name itself when it holds a '/', otherwise the first
// file of that name in the colon-separated folders of searchPath (empty and relative folders are
// skipped); either way only an executable regular file counts. Empty when there is none.
std::string FindProgram(const std::string& program, const std::string& searchPath);

// Starts program, found by FindProgram in the process's PATH (or the system's default search
// path when PATH is unset), with argument as its
// one and only argument: directly, never through a shell, so no character of argument has any
// meaning but itself. The program runs in a session of its own with standard input from
// /dev/null, is not a child of the caller and is not waited for; standard output and error are
// the caller's. True when the program was started, false when it could not be (an empty name,
// not found, not executable, out of processes). Raises nothing.
bool StartProgram(const std::string& program, const std::string& argument);

// The same with any number of arguments: arguments[0] is the program, found as above, and the
// whole list is its argument vector. False for an empty list.
bool StartProgram(const std::vector<std::string>& arguments);
