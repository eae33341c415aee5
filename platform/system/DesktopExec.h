// The command line of a desktop entry's Exec key, expanded by the Desktop Entry rules for one
// address, ready to be run without a shell.
#pragma once

#include <string>
#include <vector>

// What a desktop entry says about running its application.
struct DesktopLaunch {
    std::string exec{}; // the Exec value as it stands in the file, its escapes not yet read
    std::string icon{}; // the Icon value, for %i
    std::string name{}; // the Name in the user's language, for %c
    std::string path{}; // the desktop file, for %k
};

// The arguments that open address with the entry, program first. The value's own escapes
// (\s \n \t \r \\) are read first; then it is split at blanks, double-quoted arguments are
// unquoted (a backslash in them keeps the next of " ` $ \ literally, elsewhere it keeps any
// next character), and the field codes outside quotes are expanded:
// - %u %U %f %F: the address, always exactly one argument however it reads, or a part of one
//   for %u and %f inside a longer argument; with none of them the address is appended;
// - %i: "--icon" and the icon as two arguments, nothing without an icon;
// - %c: the name; %k: the desktop file; %%: a percent sign;
// - %d %D %n %N %v %m: nothing (deprecated); an argument of nothing else goes away;
// - the markers "@@u", "@@f" and "@@" that Flatpak puts around its file arguments go away.
// Invalid lines give no arguments at all: an unclosed quote, a field code inside quotes
// (whose meaning the rules leave open, and which would make the address part of a text that
// some program, such as "sh -c", reads as code), an unknown field code, more than one of
// %u %U %f %F, or %U %F %i inside a longer argument.
std::vector<std::string> ExpandExec(const DesktopLaunch& launch, const std::string& address);

// The program that arguments run: the first one, or past a leading "env NAME=value ..." the
// one env runs. Empty for no arguments.
std::string ProgramOf(const std::vector<std::string>& arguments);
