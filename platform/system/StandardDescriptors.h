// The descriptors 0, 1 and 2 that a program may be started without.
#pragma once

// Puts /dev/null on each of standard input, output and error that is closed, open the wrong
// way round (input for writing, output and error for reading): no file the program opens
// then takes the place of one of them, and using one fails as a closed descriptor does, with
// EBADF. Call it first thing, before anything opens a file.
void HoldClosedStandardDescriptors();
