// SPDX-License-Identifier: GPL-3.0-or-later
// One pibbin-corner item: panel, page bridge, geometry, mouse and the lamp popover.
#include "society/DeskPibbinCornerItem.h"

#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Coordinates.h"
#include "platform/Screens.h"
#include "platform/qt/PressableAccessible.h"
#include "society/DeskPibbinCornerInput.h"
#include "society/views/DeskLampControlsModel.h"
#include "ui/kit/DeskKit.h"

#include <QDebug>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace BridgeFields;

namespace {

// A press becomes a drag once the pointer has moved this far.
constexpr double kDragDistance = 4;
// The popover's fixed size. showLampSettings both sizes the window and works out its place from
// these two numbers, so the popover stays centred over the lamp when they change.
constexpr double kPopoverWidth = 232;
constexpr double kPopoverHeight = 166;

// Exactly `count` numbers, each plausible in a panel of `panel`.
std::optional<QList<double>> numbers(const QJsonValue& value, qsizetype count, Size panel)
{
    // The count is settled here, so callers may index the result up to `count` - 1 without
    // checking again.
    if (!value.isArray() || value.toArray().size() != count)
        return std::nullopt;
    QList<double> out;
    for (const QJsonValue& v : value.toArray()) {
        // One entry that is not a number, or not plausible, refuses the whole list; callers never
        // get a partial one.
        if (!v.isDouble() || !plausible({v.toDouble()}, panel))
            return std::nullopt;
        out.append(v.toDouble());
    }
    return out;
}

// `n` must hold at least four numbers: x, y, width and height. Callers pass only what numbers()
// returned for a count of 4.
Rect rectOf(const QList<double>& n)
{
    return Rect(n[0], n[1], n[2], n[3]);
}

} // namespace

// --- The input view

DeskPibbinCornerInput::DeskPibbinCornerInput(DeskPibbinCornerItem* item, QWidget* parent)
    : QWidget(parent), item(item)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// Gives activate no point, so the lamp's switch area is not tested and the press goes on to
// onClick.
void DeskPibbinCornerInput::press() const
{
    if (item)
        item->activate(std::nullopt);
}

// The item is held weakly, so an input view that outlives it answers false. The result says
// whether the popover is open, which mousePressEvent uses to decide who gets the event.
bool DeskPibbinCornerInput::showMenu() const
{
    return item && item->showLampSettings();
}

void DeskPibbinCornerInput::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // When no popover opens, as for an aquarium, the base class gets the press and can leave
        // it to a parent widget.
        if (showMenu())
            event->accept();
        else
            QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Kept in screen points because the panel moves under the pointer during a drag; a position
    // within the widget would shift along with it.
    start = Panel::screenPoint(event->globalPosition());
    origin = item && item->panel() ? item->panel()->frame().origin : Point();
    event->accept();
}

void DeskPibbinCornerInput::mouseMoveEvent(QMouseEvent* event)
{
    if (!start || !item)
        return;
    // The offset is taken from the press, not from the last event, so nothing accumulates over a
    // long drag. A move of (3, 2) is about 3.6 points and still a click; (3, 3) is about 4.2 and
    // starts a drag. Once dragging, the distance no longer matters, so the panel can be brought
    // back to where it started.
    const Point offset = Panel::screenPoint(event->globalPosition()) - *start;
    if (item->isDragging() || std::hypot(offset.x, offset.y) >= kDragDistance)
        item->move(origin + offset);
}

void DeskPibbinCornerInput::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !start || !item)
        return;
    // Cleared before the item acts, so a later move does nothing until there is a new left press.
    start.reset();
    if (item->isDragging())
        item->finishDrag();
    else
        item->activate(Coordinates::fromWidget(event->position(), height()));
}

// --- The item

DeskPibbinCornerItem::DeskPibbinCornerItem(DeskCornerItem kind, Point origin, double catScale,
                                           const Services& services, QObject* parent)
    : QObject(parent), kind(kind), services(services), controls(std::make_unique<DeskLampControlsModel>()),
      scale(catScale)
{
    PressableAccessible<DeskPibbinCornerInput, &DeskPibbinCornerInput::press,
                        &DeskPibbinCornerInput::showMenu>::install();

    const Size panelSize = size(kind);
    window = new DeskPetPanel(panelSize);
    window->setWindowTitle(QStringLiteral("Mewlin · ") + title(kind));
    window->setLevel(2);
    // The panel starts out letting the mouse through; update() makes it take the mouse when the
    // pointer is over a part.
    window->setIgnoresMouseEvents(true);
    window->setFrame(Rect(origin, panelSize));

    WebView* web = services.makeWebView ? services.makeWebView(this) : makePetWebView(this);
    page = std::make_unique<PetPage>(services.clock);
    page->setPageName(pageName(kind, catScale));
    page->setScriptObject(QStringLiteral("pibbinCorner"));
    page->attach(web);
    // The handlers must be in place before page->load() below, or the first messages of the page
    // could be missed.
    installPageHandlers();

    inputView = new DeskPibbinCornerInput(this);
    inputView->resize(int(panelSize.width), int(panelSize.height));
    if (QWidget* view = web->widget()) {
        auto* layout = new QGridLayout(inputView);
        layout->setContentsMargins(0, 0, 0, 0);
        // The page's widget fills the input view but lets mouse events through, so presses and
        // moves reach the input view and not the page.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(view, 0, 0);
    }
    inputView->setAccessibleName(title(kind));
    // The lamp's text says to tap the shade to switch it and right-click to dim; the other says to
    // drag to place it and tap to invite a cat.
    inputView->setAccessibleDescription(kind == DeskCornerItem::lamp
                                            ? QStringLiteral("轻点灯罩开关，右键调光")
                                            : QStringLiteral("拖动摆放，轻点邀请猫咪"));
    window->setContent(inputView);
    page->load();
}

DeskPibbinCornerItem::~DeskPibbinCornerItem()
{
    // The panel has no QObject parent, so it is deleted here. The popover is its child and goes
    // with it, while `controls`, the model its QML uses, is destroyed only after this body.
    delete window;
}

Size DeskPibbinCornerItem::size(DeskCornerItem kind)
{
    return {226, kind == DeskCornerItem::lamp ? 290.0 : 216.0};
}

QString DeskPibbinCornerItem::pageName(DeskCornerItem kind, double scale)
{
    // The shortest text that reads back as the same double, with ".0" added to whole numbers: 1
    // becomes "1.0", 0.85 stays "0.85". Exponent forms, infinity and NaN get no suffix.
    QString number = QString::number(scale, 'g', QLocale::FloatingPointShortest);
    if (!number.contains(u'.') && !number.contains(u'e') && std::isfinite(scale))
        number += QStringLiteral(".0");
    return QStringLiteral("pibbin-corner.html?item=") + rawValue(kind) + QStringLiteral("&scale=") + number;
}

WebView* DeskPibbinCornerItem::web() const
{
    return page->view();
}

QWidget* DeskPibbinCornerItem::input() const
{
    return inputView;
}

bool DeskPibbinCornerItem::isReady() const
{
    if (closed || !page->isReady() || !shown)
        return false;
    // Compared exactly, so the page must report the very number it was sent. After
    // setCatScale(1.2) the last report may still say 1; until a geometry message says 1.2, the
    // lamp counts as not ready, starts taking no mouse input and opens no popover.
    return kind != DeskCornerItem::lamp || (rendered && *rendered == scale);
}

const DeskLampSettings& DeskPibbinCornerItem::lamp() const
{
    return controls->value();
}

Point DeskPibbinCornerItem::destination(int side) const
{
    // A side of 0 counts as right. The spots come from the page's geometry message and hold
    // Point's default before the first one.
    return (side > 0 ? left : right) + window->frame().origin;
}

Point DeskPibbinCornerItem::ground() const
{
    return rest + window->frame().origin;
}

// --- Page bridge

bool DeskPibbinCornerItem::send(const QString& name, const QJsonValue& value)
{
    // Messages to the page go through here, so after close() nothing more is sent and the answer
    // is false.
    return !closed && page->send(name, value);
}

void DeskPibbinCornerItem::installPageHandlers()
{
    page->handle(QStringLiteral("studyRenderError"), {});
    connect(page.get(), &PetPage::started, this, &DeskPibbinCornerItem::pageStarted);
    connect(page.get(), &PetPage::loading, this, [this] { pageStopped(false); });
    connect(page.get(), &PetPage::failed, this, [this] { pageStopped(true); });
    page->handle(QStringLiteral("geometry"), [this](const QJsonObject& m) { readGeometry(m); });
    page->handle(QStringLiteral("cue"), [this](const QJsonObject&) {
        if (kind == DeskCornerItem::aquarium && onSound)
            onSound();
    });
    page->handle(QStringLiteral("fish"), [this](const QJsonObject& m) {
        // The page gives the point item-local; adding the panel's origin turns it into a screen
        // point for onFish. A malformed point drops the message.
        const auto point = numbers(m.value(QStringLiteral("point")), 2, window->frame().size);
        if (kind == DeskCornerItem::aquarium && point && onFish)
            onFish(window->frame().origin + Point{(*point)[0], (*point)[1]});
    });
}

void DeskPibbinCornerItem::pageStarted()
{
    if (closed)
        return;
    // A freshly started page knows nothing of the item's state, so it is sent again. setCatScale,
    // setLamp and update store their values whether or not the page took the message, which makes
    // this replay complete. The lamp is set with `animate` false.
    if (kind == DeskCornerItem::lamp) {
        send(QStringLiteral("scale"), scale);
        setLamp(controls->value(), false);
    }
    send(QStringLiteral("visible"), shown);
}

// The page is gone for now (a reload or a failure): the popover closes; a failure also hides the panel.
void DeskPibbinCornerItem::pageStopped(bool orderOut)
{
    closePopover();
    if (orderOut)
        window->orderOut();
}

// Checked in order; a failed check leaves everything not yet stored as it was.
void DeskPibbinCornerItem::readGeometry(const QJsonObject& m)
{
    // Beyond a few times the panel's size a number is malformed.
    const Size panel = window->frame().size;
    const auto hitArea = numbers(m.value(QStringLiteral("area")), 4, panel);
    const auto l = numbers(m.value(QStringLiteral("left")), 2, panel);
    const auto r = numbers(m.value(QStringLiteral("right")), 2, panel);
    const auto restPoint = numbers(m.value(QStringLiteral("rest")), 2, panel);
    if (!hitArea || !l || !r || !restPoint)
        return;
    const QJsonValue partsValue = m.value(QStringLiteral("parts"));
    if (!partsValue.isArray() || partsValue.toArray().size() > 4)
        return;
    const QJsonArray entries = partsValue.toArray();
    // This first pass refuses the whole message only if a part is not a list of numbers. Length,
    // plausibility and size are checked below, where a bad part is merely left out: ["a"] stops
    // everything here, while [10, 10, 0, 20] is dropped for its zero width.
    for (const QJsonValue& entry : entries) {
        if (!entry.isArray())
            return;
        for (const QJsonValue& n : entry.toArray()) {
            if (!n.isDouble())
                return;
        }
    }
    area = rectOf(*hitArea);
    // Without a compositing manager the panel is cut to the item.
    window->setCompositorFallbackRects({*area});
    hitParts.clear();
    for (const QJsonValue& entry : entries) {
        const auto part = numbers(entry, 4, panel);
        if (part && (*part)[2] > 0 && (*part)[3] > 0)
            hitParts.append(rectOf(*part));
    }
    left = {(*l)[0], (*l)[1]};
    right = {(*r)[0], (*r)[1]};
    rest = {(*restPoint)[0], (*restPoint)[1]};
    if (kind != DeskCornerItem::lamp)
        return;
    const QJsonValue reported = m.value(QStringLiteral("scale"));
    const auto zone = numbers(m.value(QStringLiteral("switchArea")), 4, panel);
    if (!reported.isDouble() || !zone)
        return;
    // Stored together with the switch area, so a matching scale in isReady also means that the
    // switch area belongs to that scale. If either was malformed, both keep their old values
    // although the area, parts and spots above are already new.
    rendered = reported.toDouble();
    switchArea = rectOf(*zone);
}

void DeskPibbinCornerItem::setCatScale(double value)
{
    if (kind != DeskCornerItem::lamp || value == scale)
        return;
    scale = value;
    send(QStringLiteral("scale"), value);
}

void DeskPibbinCornerItem::touch(double value)
{
    send(QStringLiteral("touch"), value);
}

void DeskPibbinCornerItem::track(bool on)
{
    send(QStringLiteral("track"), on);
}

void DeskPibbinCornerItem::setLamp(const DeskLampSettings& settings, bool animate)
{
    // The controls' model is where the settings are kept: lamp() reads them from it and
    // pageStarted sends them again from it.
    controls->setValue(settings);
    send(QStringLiteral("power"), QJsonObject{{QStringLiteral("on"), settings.on},
                                              {QStringLiteral("brightness"), settings.brightness},
                                              {QStringLiteral("temperature"), settings.temperature},
                                              {QStringLiteral("animate"), animate}});
}

// --- Showing and the mouse

void DeskPibbinCornerItem::update(bool show, Point mouse, bool acceptsMouse)
{
    if (closed)
        return;
    // Only a change of visibility touches the window and the page, so calling this on every tick
    // is cheap.
    if (show != shown) {
        shown = show;
        if (!show) {
            closePopover();
            window->orderOut();
            // Hiding ends a drag without calling onSave.
            dragging = false;
        } else {
            window->orderFront();
        }
        send(QStringLiteral("visible"), shown);
    }
    // During a drag the panel keeps the mouse even when the pointer has run ahead of the parts;
    // otherwise a quick movement would lose the drag.
    bool takes = dragging;
    if (!takes && acceptsMouse && isReady()) {
        // Parts are item-local: with the panel at (500, 100), a pointer at (560, 180) is tested as
        // (60, 80).
        const Point local = mouse - window->frame().origin;
        takes =
            std::any_of(hitParts.cbegin(), hitParts.cend(), [&](const Rect& r) { return r.contains(local); });
    }
    // Equal values mean the window is in the wrong state, for instance ignoring the mouse while it
    // should take it. Only then is it switched.
    if (window->ignoresMouseEvents() == takes)
        window->setIgnoresMouseEvents(!takes);
}

void DeskPibbinCornerItem::move(Point origin)
{
    // The first move begins the drag, so onMove fires once per drag. The origin is not limited to
    // a screen here; finishDrag does that.
    if (!dragging) {
        dragging = true;
        if (onMove)
            onMove();
        window->orderFront();
    }
    window->setFrameOrigin(origin);
}

void DeskPibbinCornerItem::finishDrag()
{
    if (!dragging)
        return;
    dragging = false;
    // Without screens or a reported area the panel stays where it was dropped, and that origin is
    // still saved below.
    if (services.screens && area) {
        const QList<ScreenInfo> screens = services.screens->screens();
        const Point mouse = services.screens->pointerLocation();
        // The screen under the pointer comes first, because the panel's centre may lie on another
        // one when dropped near an edge.
        std::optional<ScreenInfo> screen = ScreenPositions::screenUnder(screens, mouse);
        if (!screen)
            screen = ScreenPositions::screenNear(screens, window->frame().center());
        if (screen) {
            const Rect v = screen->visibleFrame;
            const Point at = window->frame().origin;
            // The visible area is kept on screen, not the panel, whose empty margins may hang over
            // the edge. With a screen from x 0 to 1920 and an area from 20 to 200, the origin may
            // run from -20 to 1720, so a drop at 1800 ends at 1720. If the area is larger than the
            // screen, the outer min wins and its right and top edges are the ones kept inside.
            window->setFrameOrigin(
                {std::min(v.maxX() - area->maxX(), std::max(at.x, v.minX() - area->minX())),
                 std::min(v.maxY() - area->maxY(), std::max(at.y, v.minY() - area->minY()))});
        }
    }
    if (onSave)
        onSave(window->frame().origin);
}

void DeskPibbinCornerItem::activate(std::optional<Point> point)
{
    // `switchArea` is set only for a lamp, so other kinds fall through. A click in it switches the
    // lamp and does not count as a click on the item.
    if (point && switchArea && switchArea->contains(*point)) {
        if (onLampSwitch)
            onLampSwitch();
        return;
    }
    if (kind == DeskCornerItem::aquarium)
        send(QStringLiteral("touch"), 1);
    if (onClick)
        onClick();
}

// --- The lamp's popover

bool DeskPibbinCornerItem::showLampSettings()
{
    if (kind != DeskCornerItem::lamp || !isReady() || dragging || !window->content())
        return false;
    if (popover && popover->isVisible())
        return true;
    // Built on first use and then kept; closing only hides it.
    if (!popover) {
        // A popup window: it closes when the user clicks elsewhere.
        auto* frame = new QWidget(window, Qt::Popup | Qt::FramelessWindowHint);
        frame->setAttribute(Qt::WA_TranslucentBackground);
        frame->resize(int(kPopoverWidth), int(kPopoverHeight));
        auto* quick = new QQuickWidget(DeskKit::engine(services.accessibility), frame);
        DeskKit::keep(quick);
        quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
        quick->resize(frame->size());
        quick->setClearColor(Qt::transparent);
        const QPointer<DeskPibbinCornerItem> self(this);
        // A change made in the popover goes to the owner alone; this callback does not send it to
        // the page. The weak pointer covers an item that is already gone.
        controls->onChange = [self](const DeskLampSettings& settings) {
            if (self && self->onLampSettings)
                self->onLampSettings(settings);
        };
        QQmlComponent component(
            quick->engine(), QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/society/views/DeskLampControls.qml")));
        // The model is passed as an initial property, so the bindings find it when they are first
        // evaluated.
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(controls.get())}});
        auto* item = qobject_cast<QQuickItem*>(made);
        // Deleting the frame takes the quick widget with it, and `popover` stays null, so the next
        // request tries again from the start.
        if (!item) {
            qWarning().noquote() << "The lamp controls do not load:" << component.errorString();
            delete made;
            delete frame;
            return false;
        }
        // The QObject parent settles ownership; the parent item below is what makes the controls
        // appear in the scene.
        item->setParent(quick);
        item->setParentItem(quick->quickWindow()->contentItem());
        frame->setAccessibleName(title(kind));
        popover = frame;
    }
    // Above the lamp: centred on the visible item, its bottom edge on the item's top.
    const Rect bounds(0, 0, window->frame().size.width, window->frame().size.height);
    // Clipped to the panel, as the reported area may reach beyond it. For an area at (40, 10) of
    // 140 x 260 in the lamp's 290-high panel, the top centre is (110, 270), which flips to 20 from
    // the top; the popover's corner is then at 110 - 116 = -6 and 20 - 166 = -146 from the input
    // view's.
    const Rect anchor = area ? area->intersected(bounds) : bounds;
    const Point top = Coordinates::flipped({anchor.midX(), anchor.maxY()}, bounds.height());
    const QPoint global = inputView->mapToGlobal(QPoint(int(top.x), int(top.y)));
    popover->move(global.x() - int(kPopoverWidth / 2), global.y() - int(kPopoverHeight));
    popover->show();
    return popover->isVisible();
}

bool DeskPibbinCornerItem::lampSettingsShown() const
{
    return popover && popover->isVisible();
}

void DeskPibbinCornerItem::closePopover()
{
    if (popover)
        popover->hide();
}

void DeskPibbinCornerItem::close()
{
    if (closed)
        return;
    // Set before the teardown, so that send, update and isReady refuse from here on, even if a
    // step below calls back into the item. It also makes a second close do nothing.
    closed = true;
    closePopover();
    window->orderOut();
    if (WebView* view = page->view()) {
        // The page must hear nothing more from a view that is going away.
        disconnect(view, nullptr, page.get(), nullptr);
        view->navigationPolicy = {};
        // Deleted later rather than at once, so that close() can be called from within one of the
        // view's own signals.
        view->deleteLater();
    }
}
