// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/QmlWarnings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QThread>

namespace {

// The handler that was in place before handle(), which passes each message on to it.
QtMessageHandler shown = nullptr;
bool installed = false;

bool fromQml(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    // The prefix test below also takes in subcategories such as "qt.qml.binding".
    const QLatin1StringView category(context.category ? context.category : "");
    if (category == QLatin1StringView("qml") || category == QLatin1StringView("js") ||
        category.startsWith(QLatin1StringView("qt.qml")))
        return true;
    if (context.file && QLatin1StringView(context.file).endsWith(QLatin1StringView(".qml")))
        return true;
    // Catches messages of other categories that name their place only in the text, such as
    // "Main.qml:12".
    static const QRegularExpression located(QStringLiteral("\\.qml:\\d+"));
    return located.match(message).hasMatch();
}

void fail(const QString& message)
{
    // A queued call may run after the test function has ended; with no current function the
    // message is only logged.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("QML warning: ") + message), __FILE__, __LINE__);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (shown)
        shown(type, context, message);
    if (!fromQml(type, context, message))
        return;
    // A failure counts on the main thread only.
    if (QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(
            app, [message] { fail(message); }, Qt::QueuedConnection);
    else
        fail(message);
}

} // namespace

void failOnQmlWarnings()
{
    // QtTest puts its handler in place when the tests start; outside a run there is nothing to fail.
    if (installed || !QTest::currentTestFunction())
        return;
    // Set only when the handler goes in, so a call made too early leaves a later one free to
    // install it. Installing twice would store handle() in `shown` and make it call itself without
    // end.
    installed = true;
    shown = qInstallMessageHandler(handle);
}
