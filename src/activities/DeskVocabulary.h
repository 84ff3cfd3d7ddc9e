#pragma once

#include "activities/model/DeskVocabularyOptions.h"

#include <QObject>

#include <optional>

class Preferences;

// The vocabulary study model. Not built yet: no study runs, and the options are kept in memory only.
class DeskVocabulary : public QObject {
    Q_OBJECT
public:
    // `folder` is the word folder; none gives the default one.
    explicit DeskVocabulary(Preferences* defaults, const std::optional<QString>& folder = std::nullopt,
                            QObject* parent = nullptr)
        : QObject(parent)
    {
        Q_UNUSED(defaults);
        Q_UNUSED(folder);
    }

    DeskVocabularyOptions options() const { return options_; }
    void setOptions(const DeskVocabularyOptions& options) { options_ = options; }

private:
    DeskVocabularyOptions options_;
};
