// The help engine's entry point: our stand-in for the system's HTML help engine. The program
// does not link it; it loads libglyphory-htmlhelp.so when it can and goes without help when it
// cannot (zqHTMLHelp.h).
#pragma once

#include <cstdint>

// Opens the help file's default topic in a help window of its own.
inline constexpr std::uint32_t HH_DISPLAY_TOPIC = 0;
// Closes every help window the engine opened; the file may be null.
inline constexpr std::uint32_t HH_CLOSE_ALL = 18;

// Runs one help command for caller (unused: help windows have no owner) on the compiled help
// file file, with the command's data.
//
// HH_DISPLAY_TOPIC shows the file's default topic, as its system data names it (else the first
// entry of its contents, else "index.htm"), in a top-level window titled with the file's title
// (else "Glyphory Help"), sized and placed to fit the screen, and gives that window as a
// QWidget*. Links to pages of the file are
// followed; links out of it are ignored. A second request for a file whose window is still
// open raises that window and gives it again.
//
// A file that is missing, no regular file (a FIFO or a device is never waited on), empty,
// damaged or unreadable gets the engine's own message box, titled "Glyphory Help", saying
// `Cannot open the file "<file>".`; the call returns null once the user has closed it. Pages,
// pictures and style sheets are read from the file alone, never from the disk, and each at
// most a few megabytes (HelpResources.h).
//
// Gives null, and shows nothing, for every other command and when the program runs no
// QApplication: the engine uses the program's and never makes one of its own. Call it from
// the program's GUI thread.
extern "C" void* HtmlHelpA(void* caller, const char* file, std::uint32_t command,
                           std::uintptr_t data);
