// The program's way to the help engine (HtmlHelp.h): loaded at run time when it is there, so
// that the program runs, without help, where it is not.
#pragma once

#include "HtmlHelp.h"

#include <QString>

#include <cstdint>
#include <string>

using THtmlHelpEntry = decltype(&HtmlHelpA);

// The engine library's handle, or null when it did not load. Never closed: help windows may
// outlive every call into it.
extern void* HelpLibrary;
// The engine's entry point, or null when there is none; tests put a fake of their own here.
extern THtmlHelpEntry HtmlHelpEntry;

// The library LoadHtmlHelp loads. A bare name is looked for by the system's library search
// and then in the executable's folder; a path is loaded as it stands (tests point it
// elsewhere).
extern std::string HtmlHelpLibraryName;

// The unit's start: loads the library and looks up "HtmlHelpA". A library or entry point that
// is not there leaves the entry null, silently: the Help button then does nothing.
void LoadHtmlHelp();

// Runs command with data on the help file fileName in the executable's folder, and gives the
// engine's answer as a number; 0 when there is no engine.
std::uintptr_t CallHtmlHelp(const QString& fileName, std::uint32_t command, std::uintptr_t data);

// The unit's end: closes every help window and drops the entry (the library stays loaded).
void CloseHtmlHelp();
