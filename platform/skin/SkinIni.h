// The INI reader under the skin's text: sections of "Key = Value" lines, read strictly.
//
// Lines are "[Section]", "Key = Value", blank, or comments beginning with ';' or '#'; blanks
// around names and values do not count. Section and key names match without regard to case,
// and a section or a key given twice (in any case) is an error, as is a key before the first
// section and a line of any other form. Errors raise ESkinError naming the line.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class QByteArray;
class QColor;

struct TIniEntry {
    QString Value;
    int Line = 0;
};

struct TIniSection {
    QString Name;                   // as written
    QHash<QString, TIniEntry> Keys; // by the key's name in lower case
};

// The sections of utf8Text in file order; the text must be valid UTF-8.
std::vector<TIniSection> ReadIni(const QByteArray& utf8Text);

// The section called name in any case, or null.
const TIniSection* FindIniSection(const std::vector<TIniSection>& sections, const QString& name);

// Reads the keys of one section as typed values, naming the section and key in each error.
// A missing section reads as a section without keys.
class TIniKeys {
public:
    TIniKeys(const TIniSection* section, const QString& name);

    // The value, or nothing when the key is absent.
    std::optional<QString> Optional(const QString& key) const;
    // A value that must be there and not be empty.
    QString Text(const QString& key) const;
    // A decimal integer within low..high.
    int Integer(const QString& key, int low, int high) const;
    // "#rrggbb".
    QColor Colour(const QString& key) const;
    // true/false, 1/0 or yes/no in any case; absent when the key is not there.
    bool Boolean(const QString& key, bool absent) const;

    const QString& Name() const noexcept { return name_; }

private:
    const TIniSection* section_;
    QString name_;
};
