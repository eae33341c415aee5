// A check of a compiled help file's directory, made before chmlib is given the file.
#pragma once

// Whether the help file open at fd has a directory that chmlib can walk safely. chmlib
// trusts it: a directory page that leads back to itself makes every look-up loop for ever, a
// page length of a gigabyte is allocated for every look-up, an entry running past its page is
// read past chmlib's buffer, and compression control data it cannot use still have their
// window size divided by (SIGFPE for a window of 0 or 1). So the file's header and directory
// header must be whole, the page length sane (64 bytes to 64 KiB), neither the index pages
// (PMGI) nor the chain of listing pages (PMGL) may lead in a circle, every page reached must
// be whole, and the control data, found as chmlib finds them, must be usable.
bool IsWalkableChmDirectory(int fd);
