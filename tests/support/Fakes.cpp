// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

// Makes screen descriptions for tests and reads back what a fake web view was told to run. calls()
// and payloads() both scan the recorded scripts for the form window.object?.name(argument), so
// clearing `scripts` resets both.
ScreenInfo makeScreen(uint32_t number, const Rect& frame, const Rect& visibleFrame, const QString& key)
{
    ScreenInfo s;
    s.number = number;
    s.frame = frame;
    s.visibleFrame = visibleFrame;
    // The number is padded to twelve decimal digits: screen 1 gets a key ending in 000000000001,
    // so different numbers give different keys.
    s.key =
        key.isEmpty() ? QStringLiteral("00000000-0000-0000-0000-%1").arg(number, 12, 10, QChar(u'0')) : key;
    s.name = QStringLiteral("FAKE-%1").arg(number);
    return s;
}

QStringList FakeWebView::calls() const
{
    static const QRegularExpression call(QStringLiteral("^window\\.(\\w+)\\?\\.(\\w+)\\("));
    QStringList names;
    for (const QString& script : scripts) {
        const auto m = call.match(script);
        if (m.hasMatch() && m.captured(1) == scriptObject)
            names.append(m.captured(2));
    }
    return names;
}

QList<QJsonValue> FakeWebView::payloads(const QString& name) const
{
    const QString head = QStringLiteral("window.") + scriptObject + QStringLiteral("?.") + name + u'(';
    QList<QJsonValue> values;
    for (const QString& script : scripts) {
        // The closing bracket must be the script's last character; one ending in a semicolon is
        // skipped.
        if (!script.startsWith(head) || !script.endsWith(u')'))
            continue;
        const QString json = script.mid(head.size(), script.size() - head.size() - 1);
        // A JSON document needs an array or object at its top, so the argument is wrapped: 5 is
        // parsed as [5]. Of several arguments only the first is returned.
        values.append(QJsonDocument::fromJson(u'[' + json.toUtf8() + u']').array().first());
    }
    return values;
}
