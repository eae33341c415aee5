// A check of a compiled help file's directory, made before chmlib is given the file.
#pragma once

// Whether the help file open at fd has a directory that chmlib can walk safely. chmlib
// trusts it: a directory page that leads back to itself makes every look-up loop for ever, a
// page length of a gigabyte is allocated for every look-up, an entry running past its page is
// read past chmlib's buffer, control data it cannot use still have their window size divided
// by (SIGFPE for a window of 0 or 1), and so is the count of blocks between resets that it
// works out from them (SIGFPE for none), a window LZX does not support leaves it a decompressor
// that is not there, and the reset table's block length is divided by and allocated cut to 32
// bits (SIGFPE for 0, reads past the buffer above 4 GiB).
//
// So the file's header and directory header must be whole, the page length sane (64 bytes to
// 64 KiB), neither the index pages (PMGI) nor the chain of listing pages (PMGL) may lead in a
// circle, every page reached must be whole, and the compression's control data and reset
// table, found as chmlib finds them, must lie in section 0 and be usable: a window of 32 KiB
// to 2 MiB, at least one block between resets, a block length of 1 byte to 2 MiB.
bool IsWalkableChmDirectory(int fd);
