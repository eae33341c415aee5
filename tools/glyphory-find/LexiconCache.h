// Loading a lexicon through the user's cache of lexicon images: the first run decodes the file
// and saves its tree; later runs map the saved tree and search at once.
#pragma once

#include "system/Clock.h"
#include "system/MappingGuard.h"

#include <cstdint>
#include <optional>
#include <string>

class TWordLists;
class TzqLexicon;
struct TLexiconStamp;

// How a run holds an image it takes.
enum class TImageUse {
    // Mapped: a run of a query or two reads only the pages it needs.
    Map,
    // Read into memory of the run's own: a long run (a batch from standard input) then
    // searches the tree it checked, whatever happens to the file meanwhile (truncated or
    // written over in place, a mapping would fail or change under it).
    Copy,
};

// Loads the lexicon file at path into lexicon. Where the user's cache folder holds a sound image
// of the file as it is now, the tree comes from the image; otherwise from the file, and then
// an image is saved for the next run unless the file changed during the load or so lately
// that a further change might not show in its times. Anything wrong with the cache only makes
// the load take the long way. Errors of loading the file pass through as from SetLexFileName.
// A run that writes to the cache also tidies it (see ImageCacheTidy.h).
//
// The image also keeps the lists of the lexicon's words by length; lists gets them whenever the
// tree comes from an image or an image is saved, and stays empty otherwise. clock tells how
// long ago the file last changed.
//
// A tree mapped from its image comes with a guard of the mapping (see MappingGuard.h), which
// the caller keeps while it searches and ends before the lexicon lets go of the tree.
TMappingGuard LoadLexiconCached(TzqLexicon& lexicon, const std::string& path, TWordLists& lists,
                                TImageUse use = TImageUse::Map,
                                const TClock& clock = SystemClock());

// The stamp of the regular file at path, links followed; nothing when there is none.
std::optional<TLexiconStamp> LexiconFileStamp(const std::string& path);
