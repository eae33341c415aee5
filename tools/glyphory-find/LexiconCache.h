// Loading a lexicon through the user's cache of lexicon images: the first run decodes the file
// and saves its tree; later runs map the saved tree and search at once.
#pragma once

#include "system/Clock.h"

#include <string>

class TWordLists;
class TzqLexicon;

// Loads the lexicon file at path into lexicon. Where the user's cache folder holds a sound image
// of the file as it is now, the tree comes from the image; otherwise from the file, and then
// an image is saved for the next run unless the file changed during the load or so lately
// that a further change might not show in its times. Anything wrong with the cache only makes
// the load take the long way. Errors of loading the file pass through as from SetLexFileName.
//
// The image also keeps the lists of the lexicon's words by length; lists gets them whenever the
// tree comes from an image or an image is saved, and stays empty otherwise. clock tells how
// long ago the file last changed.
void LoadLexiconCached(TzqLexicon& lexicon, const std::string& path, TWordLists& lists,
                       const TClock& clock = SystemClock());
