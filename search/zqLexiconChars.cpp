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
}

void TzqLexiconChars::ClearUsage() {
    for (int i = 1; i <= rack_.Length(); ++i)
        usedAt_[i] = 0;
}

bool TzqLexiconChars::TryClaim(char letter, std::int32_t depth) {
    bool claimed = false;
    const int n = letters_.Length();
    for (int i = 1; i <= n; ++i) {
        std::int32_t& used = usedAt_[i];
        // Release first: a letter held by the previous node at this depth, or by anything
        // deeper, is free again for this node.
        if (used >= depth)
            used = 0;
        if (!claimed && used == 0 && letters_[i] == letter) {
            used = depth;
            claimed = true;
        }
    }
    return claimed;
}
