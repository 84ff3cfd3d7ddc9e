#include "activities/CursorHunt.h"

#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"

#include <QJsonObject>

using namespace BridgeFields;

CursorHunt::CursorHunt(std::function<std::optional<int>()> gripToken, QObject* parent)
    : QObject(parent), gripToken(std::move(gripToken))
{
}

void CursorHunt::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("cursorHuntCatch"), [this](const QJsonObject& m) { claimCursorCatch(m); });
    page.handle(QStringLiteral("cursorHuntRelease"), [this](const QJsonObject& m) {
        const auto token = integer(m, QStringLiteral("token"));
        const std::optional<int> held = gripToken ? gripToken() : std::nullopt;
        if (held && token && *token == *held)
            releaseCursorCatch(false);
    });
    page.handle(QStringLiteral("cursorJumpViewport"),
                [this](const QJsonObject& m) { openCursorJumpViewport(m); });
    page.handle(QStringLiteral("cursorJumpLanded"),
                [this](const QJsonObject& m) { closeCursorJumpViewport(m); });
    page.handle(QStringLiteral("cursorHuntGoHome"), [this](const QJsonObject&) { returnAfterCursorPlay(); });
}

void CursorHunt::closeCursorJump()
{
    if (jumpFrame)
        closeCursorJumpViewport(QJsonObject{{QStringLiteral("token"), jumpFrame->token}});
}
