// Study mode's page messages; the rounds themselves arrive later.
#include "activities/StudyMode.h"

#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"

#include <QJsonArray>

using namespace BridgeFields;

StudyMode::StudyMode(Preferences* defaults, QObject* parent)
    : QObject(parent), vocabulary(defaults, std::nullopt, {clock, random})
{
}

void StudyMode::installPageHandlers(PetPage& page)
{
    connect(&page, &PetPage::failed, this, [this] { closeVocabulary(true); });
    page.handle(QStringLiteral("vocabulary"),
                [this](const QJsonObject& message) { handleVocabulary(message); });
    page.handle(QStringLiteral("studyExitFinished"), [this](const QJsonObject& message) {
        const auto token = string(message, QStringLiteral("token"));
        if (studyExitToken && token && *token == *studyExitToken)
            closeVocabulary(true);
    });
    page.handle(QStringLiteral("studyBounds"), [this](const QJsonObject& message) {
        if (!frame || studyExitToken)
            return;
        const QJsonValue areas = message.value(QStringLiteral("areas"));
        if (!areas.isArray() || areas.toArray().size() > 2)
            return;
        QList<Rect> found;
        for (const QJsonValue& area : areas.toArray()) {
            if (const auto r = rect(area))
                found.append(*r);
        }
        bounds = found;
    });
}

void StudyMode::openVocabulary(bool) {}

void StudyMode::closeVocabulary(bool) {}

void StudyMode::handleVocabulary(const QJsonValue&) {}
