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

inline QVariant pageValue(WebView* web, const QString& script)
{
    QVariant value;
    bool done = false;
    web->evaluate(script, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    return value;
}

inline QJsonValue pageJson(WebView* web, const QString& script)
{
    QJsonValue value;
    bool done = false;
    web->evaluate(QStringLiteral("JSON.stringify(") + script + u')', [&](const QVariant& result) {
        value = QJsonDocument::fromJson(u'[' + result.toString().toUtf8() + u']').array().first();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return value;
}
