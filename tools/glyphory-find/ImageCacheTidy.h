// Keeping the cache folder of lexicon images from growing: what killed runs left behind, the
// images of lexicons that are gone, and the oldest images past a limit are removed. Only the
// runs that write to the folder tidy it, so that a run that finds its image costs nothing more.
#pragma once

#include "system/Clock.h"

#include <cstdint>
#include <string>

// The most the images in the cache folder take together, seals included, once a save has
// tidied it (unless the image just saved is larger on its own).
constexpr std::uint64_t ImageCacheLimitBytes = 64ULL * 1024 * 1024;

// Removes from folder the temporary files of saves that nobody will finish (their run ended
// without removing them, killed say), and the seals of images that are gone. A save under way
// in another run keeps its temporary file.
void SweepImageCache(const std::string& folder, const TClock& clock);

// After the image at kept was saved: removes the images whose lexicon no longer exists as it
// was imaged (its file is gone or changed), and then the oldest saved until the rest take at
// most ImageCacheLimitBytes; kept stays whatever its size.
void PruneImageCache(const std::string& folder, const std::string& kept);
