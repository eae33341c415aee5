// The edit box's limit of tiles for a lexicon whose tiles may take several characters: text
// that comes in whole (pasted, dropped, set) is cut to fit as the box's own length limit cuts
// it, at the end of what came in.
#pragma once

#include <QValidator>

class TzqWordLetters;

class TzqTileLimit : public QValidator {
    Q_OBJECT

public:
    TzqTileLimit(const TzqWordLetters& letters, QObject* parent)
        : QValidator(parent), letters_(letters) {}

    // Drops characters before the caret, the end of the text just put in, until the text
    // holds no more tiles than the edit box does.
    State validate(QString& text, int& caret) const override;

private:
    const TzqWordLetters& letters_;
};
