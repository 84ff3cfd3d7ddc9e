// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskVocabularyOptions.h"

#include <climits>

// Gives the study's modes and scopes their stored names and Chinese titles, and turns a whole set
// of options into JSON and back. Modes and scopes are written through rawValue, and a record is
// read back whole or not at all, so renaming a raw value makes records stored under the old name
// unreadable, their other settings included.
QString rawValue(DeskVocabularyOptions::Mode mode)
{
    switch (mode) {
    case DeskVocabularyOptions::Mode::reviewFirst:
        return QStringLiteral("reviewFirst");
    case DeskVocabularyOptions::Mode::newOnly:
        return QStringLiteral("newOnly");
    case DeskVocabularyOptions::Mode::reviewOnly:
        return QStringLiteral("reviewOnly");
    }
    // Reached only by a value outside the enumerators; with no default label, the compiler can
    // warn when a new mode is left out of the switch.
    return {};
}

QString title(DeskVocabularyOptions::Mode mode)
{
    switch (mode) {
    case DeskVocabularyOptions::Mode::reviewFirst:
        return QStringLiteral("复习优先");
    case DeskVocabularyOptions::Mode::newOnly:
        return QStringLiteral("只学新词");
    case DeskVocabularyOptions::Mode::reviewOnly:
        return QStringLiteral("只复习");
    }
    return {};
}

template <> QList<DeskVocabularyOptions::Mode> allCases<DeskVocabularyOptions::Mode>()
{
    return {DeskVocabularyOptions::Mode::reviewFirst, DeskVocabularyOptions::Mode::newOnly,
            DeskVocabularyOptions::Mode::reviewOnly};
}

QString rawValue(DeskVocabularyOptions::Scope scope)
{
    // Whatever is not advanced reads as "all", so a third scope would need its own branch here and
    // in title.
    return scope == DeskVocabularyOptions::Scope::advanced ? QStringLiteral("advanced")
                                                           : QStringLiteral("all");
}

QString title(DeskVocabularyOptions::Scope scope)
{
    return scope == DeskVocabularyOptions::Scope::advanced ? QStringLiteral("进阶词汇")
                                                           : QStringLiteral("全部词库");
}

template <> QList<DeskVocabularyOptions::Scope> allCases<DeskVocabularyOptions::Scope>()
{
    return {DeskVocabularyOptions::Scope::advanced, DeskVocabularyOptions::Scope::all};
}

std::optional<DeskVocabularyOptions> DeskVocabularyOptions::fromJson(const QJsonValue& value)
{
    DeskJsonReader reader(value);
    DeskVocabularyOptions options;
    const qint64 size = reader.integer("roundSize");
    const auto mode = fromRaw<Mode>(reader.string("mode"));
    const auto scope = fromRaw<Scope>(reader.string("scope"));
    options.automaticSpeech = reader.boolean("automaticSpeech");
    options.showPhonetics = reader.boolean("showPhonetics");
    // The size is checked before it is narrowed: 3000000000 fits a qint64 but is above INT_MAX
    // (2147483647), so it gives none instead of a wrapped number. A size of 7 passes although
    // roundSizes does not list it.
    if (!reader.ok() || !mode || !scope || size < INT_MIN || size > INT_MAX)
        return std::nullopt;
    options.roundSize = int(size);
    options.mode = *mode;
    options.scope = *scope;
    return options;
}

QJsonObject DeskVocabularyOptions::toJson() const
{
    return {{QStringLiteral("roundSize"), roundSize},
            {QStringLiteral("mode"), rawValue(mode)},
            {QStringLiteral("scope"), rawValue(scope)},
            {QStringLiteral("automaticSpeech"), automaticSpeech},
            {QStringLiteral("showPhonetics"), showPhonetics}};
}
