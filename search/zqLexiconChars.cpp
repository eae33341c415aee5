#include "zqLexiconChars.h"

#include "zqLexicon.h"

#include <algorithm>

TzqLexiconChars::TzqLexiconChars(TzqLexicon* lexicon) : lexicon_(lexicon) {}

void TzqLexiconChars::SetRack(const ShortString& text) {
    rack_ = text;
    letters_.Clear();
    const TCharSet& letterSet = lexicon_->CharSet();
    for (char c : rack_)
        if (letterSet.test(static_cast<unsigned char>(c)))
            letters_.Append(c);

    std::string sorted(letters_.View());
    std::sort(sorted.begin(), sorted.end(), [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
    letters_ = sorted;

    distinct_.Clear();
    for (int i = 1; i <= letters_.Length(); ++i)
        if (i == 1 || letters_[i] != letters_[i - 1])
            distinct_.Append(letters_[i]);

    IndexLetters();
}

void TzqLexiconChars::IndexLetters() {
    runStart_.fill(0);
    runEnd_.fill(0);
    const int n = letters_.Length();
    for (int i = n - 1; i >= 0; --i) {
        const auto code = static_cast<unsigned char>(letters_.begin()[i]);
        if (runEnd_[code] == 0)
            runEnd_[code] = static_cast<std::uint8_t>(i + 1);
        runStart_[code] = static_cast<std::uint8_t>(i);
    }
    // Claims left from before stay where they are; bound the deepest of those now in reach.
    // Such leftovers may hold one depth twice, so releases go position by position until
    // the next ClearUsage.
    deepestClaim_ = 0;
    oneClaimPerDepth_ = true;
    for (int i = 1; i <= n; ++i) {
        deepestClaim_ = std::max<std::int64_t>(deepestClaim_, usedAt_[i]);
        oneClaimPerDepth_ = oneClaimPerDepth_ && usedAt_[i] == 0;
    }
}

void TzqLexiconChars::ClearUsage() {
    for (int i = 1; i <= rack_.Length(); ++i)
        usedAt_[i] = 0;
    deepestClaim_ = 0;
    oneClaimPerDepth_ = true;
}

void TzqLexiconChars::Release(std::int32_t depth) {
    // Positions 0 to n - 1 of used are positions 1 to n of Letters, always in range.
    std::int32_t* const used = &usedAt_[1];
    if (oneClaimPerDepth_ && depth >= 1) {
        // Only the claims of depth to deepestClaim_ can be held, each at its own position.
        // A position past the letters may keep a claim of an earlier, longer rack; the
        // release does not reach it.
        const int n = letters_.Length();
        for (auto held = deepestClaim_; held >= depth; --held) {
            const std::uint8_t at = claimedAt_[static_cast<std::size_t>(held)];
            if (at < n && used[at] == held)
                used[at] = 0;
        }
        return;
    }
    const int n = letters_.Length();
    for (int i = 0; i < n; ++i)
        if (used[i] >= depth)
            used[i] = 0;
}
