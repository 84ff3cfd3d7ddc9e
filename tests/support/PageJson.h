// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's value as JSON: the script's result through JSON.stringify, waited for up to 10 s
// (undefined when the page does not answer).
#include "platform/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTest>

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
