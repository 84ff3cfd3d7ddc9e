// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QQuickView>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class AccessibilitySettings;
class QQmlEngine;
class QQuickItem;

// Loads a QML component into a QQuickView with the UI kit installed, finds
// items by objectName through the whole item tree of the window (delegates
// and popups included), and drives them with real mouse and key events, so
// hit areas, enabled state and focus take part.
class QmlHarness {
public:
    // `settings` stays the caller's; null leaves every display setting off.
    explicit QmlHarness(AccessibilitySettings* settings = nullptr);
    // A view on `engine`, which has the kit installed and outlives the
    // harness (the desktop's shared one, `DeskKit::engine`): its types are
    // compiled once for all the views made on it.
    explicit QmlHarness(QQmlEngine* engine);
    ~QmlHarness();

    // QML text (imports included) or a file; the root sized to `size` when
    // given, made with the `initial` properties. False, with the errors
    // logged, when it does not load.
    bool load(const QByteArray& qml, const QSize& size = {}, const QVariantMap& initial = {});
    bool load(const QUrl& url, const QSize& size = {});

    QQuickView& view() { return *view_; }
    QQuickItem* root() const;

    // The first item (or other object) named so, searched breadth first from
    // the window's content item; null when there is none.
    QQuickItem* item(const QString& objectName) const;
    QObject* object(const QString& objectName) const;

    // Property readers of the named item; a missing item fails the test.
    QString text(const QString& objectName) const;
    bool enabled(const QString& objectName) const;
    bool visible(const QString& objectName) const;  // effectively visible
    bool selected(const QString& objectName) const; // its `selected` property

    // Clicks the named item at `point` (item coordinates; the centre when not
    // given). Returns false when the item is missing, not visible or outside
    // the window.
    bool click(const QString& objectName, QPointF point = QPointF(-1, -1));
    // Moves the pointer over the named item (hover).
    bool hover(const QString& objectName);
    // Gives the named item focus by clicking it, then types `text`.
    bool type(const QString& objectName, const QString& text);
    // Presses a key in the focused item.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Renders the window.
    QImage grab();

    // Lets pending layout and popup positioning finish.
    void settle();

private:
    bool finishLoad(const QSize& size);

    std::unique_ptr<QQuickView> view_;
};
