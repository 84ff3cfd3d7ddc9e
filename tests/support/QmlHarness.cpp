// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/QmlHarness.h"

#include "support/QmlWarnings.h"

#include "ui/kit/DeskKit.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include <deque>

// Shows one QML root in a QQuickView and lets a test read and operate it by objectName. Both
// load() forms end in finishLoad(), which sizes the window, shows it and waits until it is
// exposed; the lookups and input come after that. Pointer input first renders a frame, then aims
// at the item's place in the scene, and type() goes through click() to get focus. This constructor
// uses the view's own engine and installs the kit and the warning handler itself.
QmlHarness::QmlHarness(AccessibilitySettings* settings) : view_(std::make_unique<QQuickView>())
{
    failOnQmlWarnings();
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    DeskKit::install(view_->engine(), settings);
}

// The null is the parent window. Neither the kit nor the warning handler is installed here.
QmlHarness::QmlHarness(QQmlEngine* engine) : view_(std::make_unique<QQuickView>(engine, nullptr))
{
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
}

QmlHarness::~QmlHarness() = default;

bool QmlHarness::load(const QByteArray& qml, const QSize& size, const QVariantMap& initial)
{
    QQmlComponent component(view_->engine());
    // The text has no file of its own, so relative imports resolve against this address. Its .qml
    // ending also lets the warning handler recognise messages located in it.
    component.setData(qml, QUrl(QStringLiteral("qrc:/harness/Test.qml")));
    if (component.isError()) {
        qWarning().noquote() << component.errorString();
        return false;
    }
    // Initial properties are set before creation completes, which a root with required properties
    // depends on.
    QObject* made = initial.isEmpty() ? component.create() : component.createWithInitialProperties(initial);
    // A root such as a QtObject is created but fails this cast, so it is deleted below; if
    // creation itself failed, `made` is null and the delete does nothing.
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qWarning().noquote() << component.errorString();
        delete made;
        return false;
    }
    view_->setContent(component.url(), &component, item);
    return finishLoad(size);
}

bool QmlHarness::load(const QUrl& url, const QSize& size)
{
    view_->setSource(url);
    // A source that is still loading counts as a failure too, so the address has to be one that
    // loads at once, such as a local file or a resource.
    if (view_->status() != QQuickView::Ready) {
        for (const QQmlError& error : view_->errors())
            qWarning().noquote() << error.toString();
        return false;
    }
    return finishLoad(size);
}

bool QmlHarness::finishLoad(const QSize& size)
{
    QQuickItem* top = view_->rootObject();
    if (!top)
        return false;
    QSize wanted = size;
    // The default size is -1 x -1 and so not valid. The implicit size goes first, then the actual
    // one: implicit width 0 and width 240 give 240, and 0 for both gives 1.
    if (!wanted.isValid())
        wanted = QSize(qMax(1, int(top->implicitWidth() > 0 ? top->implicitWidth() : top->width())),
                       qMax(1, int(top->implicitHeight() > 0 ? top->implicitHeight() : top->height())));
    view_->resize(wanted);
    view_->show();
    return QTest::qWaitForWindowExposed(view_.get());
}

QQuickItem* QmlHarness::root() const
{
    return view_->rootObject();
}

QQuickItem* QmlHarness::item(const QString& objectName) const
{
    // Popups sit in an overlay beside the loaded root, so a search from root() would miss them.
    // When two items share a name, the shallower one wins.
    std::deque<QQuickItem*> queue{view_->contentItem()};
    while (!queue.empty()) {
        QQuickItem* next = queue.front();
        queue.pop_front();
        if (next->objectName() == objectName)
            return next;
        const QList<QQuickItem*> children = next->childItems();
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return nullptr;
}

QObject* QmlHarness::object(const QString& objectName) const
{
    if (QQuickItem* found = item(objectName))
        return found;
    // Objects that are not items, such as a timer or a model, have no place in the item tree and
    // are reached through QObject ownership.
    return root() ? root()->findChild<QObject*>(objectName) : nullptr;
}

QString QmlHarness::text(const QString& objectName) const
{
    QObject* found = object(objectName);
    if (!found)
        qWarning().noquote() << "No item named" << objectName;
    return found ? found->property("text").toString() : QString();
}

bool QmlHarness::enabled(const QString& objectName) const
{
    QQuickItem* found = item(objectName);
    return found && found->isEnabled();
}

bool QmlHarness::visible(const QString& objectName) const
{
    QQuickItem* found = item(objectName);
    // isVisible() takes hidden parents into account; the opacity looked at is the item's own.
    return found && found->isVisible() && found->opacity() > 0;
}

bool QmlHarness::selected(const QString& objectName) const
{
    QObject* found = object(objectName);
    return found && found->property("selected").toBool();
}

void QmlHarness::settle()
{
    // Rendering a frame runs the polish pass, where popups and layouts take
    // their final geometry.
    view_->grabWindow();
}

bool QmlHarness::click(const QString& objectName, QPointF point)
{
    settle();
    QQuickItem* found = item(objectName);
    if (!found || !found->isVisible())
        return false;
    // One negative coordinate is enough to choose the centre: a 100 x 40 item is then clicked at
    // (50, 20).
    if (point.x() < 0 || point.y() < 0)
        point = QPointF(found->width() / 2, found->height() / 2);
    const QPoint scene = found->mapToScene(point).toPoint();
    // In a window 200 wide, x from 0 to 199 passes and 200 is refused.
    if (!QRect(QPoint(0, 0), view_->size()).contains(scene)) {
        qWarning().noquote() << objectName << "lies outside the window at" << scene;
        return false;
    }
    // The move comes first so that hover state is in place when the press arrives.
    QTest::mouseMove(view_.get(), scene);
    QTest::mouseClick(view_.get(), Qt::LeftButton, Qt::NoModifier, scene);
    return true;
}

bool QmlHarness::hover(const QString& objectName)
{
    settle();
    QQuickItem* found = item(objectName);
    if (!found || !found->isVisible())
        return false;
    QTest::mouseMove(view_.get(),
                     found->mapToScene(QPointF(found->width() / 2, found->height() / 2)).toPoint());
    return true;
}

bool QmlHarness::type(const QString& objectName, const QString& text)
{
    if (!click(objectName))
        return false;
    for (const QChar c : text) {
        // The events carry text but key code 0: text inputs insert the character, while handlers
        // waiting for a particular key do not react. key() is for those.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(view_.get(), &press);
        QCoreApplication::sendEvent(view_.get(), &release);
    }
    return true;
}

void QmlHarness::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(view_.get(), key, modifiers);
}

QImage QmlHarness::grab()
{
    return view_->grabWindow();
}
