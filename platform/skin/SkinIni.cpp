#include "skin/SkinIni.h"

#include "skin/SkinError.h"

#include <QByteArray>
#include <QColor>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace {

bool IsComment(const QString& line) {
    return line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#');
}

void AddSection(std::vector<TIniSection>& sections, const QString& name, int lineNumber) {
    if (FindIniSection(sections, name) != nullptr)
        FailSkin(QStringLiteral("section [%1] is given twice (line %2)").arg(name).arg(lineNumber));
    sections.push_back({name, {}});
}

void AddKey(std::vector<TIniSection>& sections, const QString& line, int lineNumber) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
        FailSkin(QStringLiteral("line %1 is neither a section, a key nor a comment: %2")
                     .arg(lineNumber)
                     .arg(line));
    if (sections.empty())
        FailSkin(QStringLiteral("line %1 holds a key outside any section").arg(lineNumber));
    TIniSection& section = sections.back();
    const QString key = line.left(equals).trimmed();
    if (section.Keys.contains(key.toLower()))
        FailSkin(QStringLiteral("[%1] %2 is given twice (line %3)")
                     .arg(section.Name, key)
                     .arg(lineNumber));
    section.Keys.insert(key.toLower(), {line.mid(equals + 1).trimmed(), lineNumber});
}

} // namespace

std::vector<TIniSection> ReadIni(const QByteArray& utf8Text) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(utf8Text);
    if (decoder.hasError())
        FailSkin(QStringLiteral("the text is not valid UTF-8"));

    std::vector<TIniSection> sections;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index + 1);
        const QString line = lines[index].trimmed();
        if (IsComment(line))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']'))
            AddSection(sections, line.mid(1, line.size() - 2).trimmed(), lineNumber);
        else
            AddKey(sections, line, lineNumber);
    }
    return sections;
}

const TIniSection* FindIniSection(const std::vector<TIniSection>& sections, const QString& name) {
    for (const TIniSection& section : sections)
        if (section.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

TIniKeys::TIniKeys(const TIniSection* section, const QString& name)
    : section_(section), name_(section ? section->Name : name) {}

std::optional<QString> TIniKeys::Optional(const QString& key) const {
    if (section_ == nullptr)
        return std::nullopt;
    const auto found = section_->Keys.constFind(key.toLower());
    if (found == section_->Keys.constEnd())
        return std::nullopt;
    return found->Value;
}

QString TIniKeys::Text(const QString& key) const {
    const std::optional<QString> value = Optional(key);
    if (!value)
        FailSkin(QStringLiteral("[%1] %2 is missing").arg(name_, key));
    if (value->isEmpty())
        FailSkin(QStringLiteral("[%1] %2 is empty").arg(name_, key));
    return *value;
}

int TIniKeys::Integer(const QString& key, int low, int high) const {
    const QString value = Text(key);
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok)
        FailSkin(QStringLiteral("[%1] %2 '%3' is not an integer").arg(name_, key, value));
    if (number < low || number > high)
        FailSkin(QStringLiteral("[%1] %2 %3 is out of the range %4..%5")
                     .arg(name_, key)
                     .arg(number)
                     .arg(low)
                     .arg(high));
    return number;
}

QColor TIniKeys::Colour(const QString& key) const {
    const QString value = Text(key);
    static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!form.match(value).hasMatch())
        FailSkin(QStringLiteral("[%1] %2 '%3' is not a colour of the form #rrggbb")
                     .arg(name_, key, value));
    return QColor(value);
}

bool TIniKeys::Boolean(const QString& key, bool absent) const {
    const std::optional<QString> value = Optional(key);
    if (!value)
        return absent;
    const QString word = value->toLower();
    if (word == u"true" || word == u"1" || word == u"yes")
        return true;
    if (word == u"false" || word == u"0" || word == u"no")
        return false;
    FailSkin(QStringLiteral("[%1] %2 '%3' is not true or false").arg(name_, key, *value));
}
