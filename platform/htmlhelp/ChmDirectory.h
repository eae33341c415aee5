// A check of a compiled help file's directory, made before chmlib is given the file.
#pragma once

// Whether the help file open at fd has a directory that chmlib can walk safely. chmlib
// trusts it: a directory page that leads back to itself makes every look-up loop for ever,
// and a page length of a gigabyte is allocated for every look-up. So the file's header and
// directory header must be whole, the page length sane (64 bytes to 64 KiB), and neither the
// index pages (PMGI) nor the chain of listing pages (PMGL) may lead in a circle or off the
// directory's pages.
bool IsWalkableChmDirectory(int fd);
