// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

// The study options of the vocabulary mode.
struct DeskVocabularyOptions {
    enum class Mode { reviewFirst, newOnly, reviewOnly };
    enum class Scope { advanced, all };

    int roundSize = 5;
    Mode mode = Mode::reviewFirst;
    Scope scope = Scope::advanced;
    bool automaticSpeech = false;
    bool showPhonetics = true;

    static inline const QList<int> roundSizes{3, 5, 10, 15, 20, 30, 50};

    // All five keys with their types and raw values, or none. The round size is taken as stored.
    static std::optional<DeskVocabularyOptions> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const DeskVocabularyOptions&) const = default;
};
QString rawValue(DeskVocabularyOptions::Mode mode);
QString title(DeskVocabularyOptions::Mode mode);
template <> QList<DeskVocabularyOptions::Mode> allCases<DeskVocabularyOptions::Mode>();
QString rawValue(DeskVocabularyOptions::Scope scope);
QString title(DeskVocabularyOptions::Scope scope);
template <> QList<DeskVocabularyOptions::Scope> allCases<DeskVocabularyOptions::Scope>();
