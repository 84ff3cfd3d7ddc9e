// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's value: the script's result as the view hands it over (pageValue), or as JSON through
// JSON.stringify (pageJson), waited for up to 10 s (invalid or undefined when the page does not answer).
#include "platform/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTest>
#include <QVariant>

#include <memory>
#include <optional>

// The answer lands in shared state, so a page that answers after the wait writes nowhere it should not.
inline QVariant pageValue(WebView* web, const QString& script)
{
    const auto answer = std::make_shared<std::optional<QVariant>>();
    web->evaluate(script, [answer](const QVariant& result) { *answer = result; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 10000))
        return {};
    return **answer;
}

inline QJsonValue pageJson(WebView* web, const QString& script)
{
    const QVariant text = pageValue(web, QStringLiteral("JSON.stringify(") + script + u')');
    if (!text.isValid())
        return {};
    return QJsonDocument::fromJson(u'[' + text.toString().toUtf8() + u']').array().first();
}
