#include "FinderFallback.h"

// Loaded as --no-cache loads it: a mapping that failed once is not taken again.
const TzqWordFinder& TFinderFallback::Reloaded() const {
    std::call_once(loaded_, [this] { lexicon_.SetLexFileName(path_); });
    return reloaded_;
}
