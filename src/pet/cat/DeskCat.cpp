// SPDX-License-Identifier: GPL-3.0-or-later
// One cat on the desktop: its panel, page, input view and what its page reports of its body.
#include "pet/cat/DeskCat.h"

#include "pet/cat/CatFlipbook.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "pet/panel/PetInputView.h"
#include "platform/WebView.h"

#include <QGridLayout>

using namespace BridgeFields;

namespace {

// Builds one cat's window stack and turns its page's messages into state that other parts read.
// The constructor registers the message handlers once; createPanel() then gives the page a view
// and load() starts it. Reports reach readFrame(), or readCornerFrame() while a corner animation
// is set, and both store the hit shapes the panel is cut to. The page object and its handlers
// outlive a panel, so createPanel() can run again.
const QString kHelp =
    QStringLiteral("轻点摸摸，左右拖动可移动，向上拖动可拎起，拖到屏幕右下角松手可以藏身，右键打开快捷菜单");

// What the page's shapes are measured against: none without a panel.
Size sizeOf(const DeskPetPanel* panel)
{
    return panel ? panel->frame().size : Size{};
}

} // namespace

DeskCat::DeskCat(const QUuid& id, Clock* clock, MakeWebView makeWebView, QObject* parent,
                 const QString& pageName)
    : QObject(parent), catID(id), clock(clock), makeWebView(std::move(makeWebView)),
      page_(std::make_unique<PetPage>(clock))
{
    page_->setPageName(pageName);
    // The flipbook gets getters rather than pointers because the container and input view do not
    // exist yet and are replaced with each panel.
    flipbook_ = std::make_unique<CatFlipbook>(
        *page_, [this] { return container.data(); }, [this]() -> QWidget* { return inputView.data(); });
    page_->handle(QStringLiteral("frame"), [this](const QJsonObject& body) { readFrame(body); });
    page_->handle(QStringLiteral("cornerFrame"), [this](const QJsonObject& body) { readCornerFrame(body); });
    // The id must match the animation under way, so a late finish from an earlier one does not end
    // its successor.
    page_->handle(QStringLiteral("cornerFinished"), [this](const QJsonObject& body) {
        const auto id = string(body, QStringLiteral("id"));
        if (corner_.animation && id && *id == corner_.animation->id)
            emit cornerFinished();
    });
    page_->handle(QStringLiteral("dragSettled"), [this](const QJsonObject& body) {
        if (const auto token = integer(body, QStringLiteral("token")); token && inputView)
            inputView->finishLanding(*token);
    });
    connect(page_.get(), &PetPage::started, this, [this] { pullPointer = false; });
    connect(page_.get(), &PetPage::failed, this, [this] {
        hats.clear();
        tossHat = false;
    });
    // The old page's areas no longer describe what is drawn, so they are dropped and clicks pass
    // through the panel while the new page loads.
    connect(page_.get(), &PetPage::loading, this, [this] {
        clearShapes();
        if (window)
            window->setIgnoresMouseEvents(true);
    });
}

DeskCat::~DeskCat()
{
    // The flipbook works on the page and the panel's views, so it goes before them.
    flipbook_.reset();
    closePanel();
}

void DeskCat::createPanel(Size size, const QString& title)
{
    closePanel();
    window = new DeskPetPanel(size);
    window->setWindowTitle(title);
    window->setLevel(3);
    window->setIgnoresMouseEvents(true);

    // The page and the input view over it, stacked in one container.
    container = new QWidget;
    container->resize(int(size.width), int(size.height));
    auto* layout = new QGridLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    WebView* web = makeWebView(this);
    if (QWidget* view = web->widget())
        layout->addWidget(view, 0, 0);
    page_->attach(web);
    inputView = new PetInputView(clock, container);
    layout->addWidget(inputView, 0, 0);
    inputView->raise();
    inputView->setAccessibleName(QStringLiteral("桌宠") + title);
    inputView->setAccessibleDescription(kHelp);
    window->setContent(container);
}

void DeskCat::load()
{
    page_->load();
}

void DeskCat::closePanel()
{
    // `window` is a QPointer and turns null on deletion, so closing twice, or before any panel was
    // made, does nothing to it.
    delete window;
    delete page_->view();
}

void DeskCat::clearShapes()
{
    hit.clear();
    hats.clear();
}

void DeskCat::setCornerShapes(const Areas& hitAreas)
{
    hats.clear();
    hit = hitAreas;
    applyHitShape();
}

// Without a compositing manager the panel is cut to the cat; an empty report keeps the last cut.
void DeskCat::setFullWindow(bool full)
{
    fullWindow = full;
    if (window && full)
        window->setCompositorFallbackShapes({});
    else
        applyHitShape();
}

void DeskCat::applyHitShape()
{
    if (window && !hit.isEmpty() && !fullWindow)
        window->setCompositorFallbackShapes(hit);
}

void DeskCat::shiftHitAreas(double dx)
{
    // Only the first number, the centre x, moves; the radii stay. With dx 30, an area [100, 80,
    // 40, 30] becomes [130, 80, 40, 30].
    for (QList<double>& area : hit)
        if (area.size() == 4)
            area[0] += dx;
    applyHitShape();
}

void DeskCat::readCornerFrame(const QJsonObject& body)
{
    const auto id = string(body, QStringLiteral("id"));
    if (!corner_.animation || !id || *id != corner_.animation->id)
        return;
    corner_.animation->receivedFrame();
    // A frame without readable "hit" areas empties the stored list, but applyHitShape() skips an
    // empty list and the panel keeps its last cut.
    setCornerShapes(rectangles(body, QStringLiteral("hit"), sizeOf(window)).value_or(Areas{}));
    // Undoes either way showCornerAnimation() hid the panel: zero opacity, or being unmapped.
    if (window) {
        window->setWindowOpacity(1);
        if (!window->isVisible())
            window->orderFront();
    }
}

void DeskCat::showCornerAnimation(const DeskCatCorner::Animation& animation, Point from)
{
    if (!window)
        return;
    window->setIgnoresMouseEvents(true);
    // The origins are compared exactly, so a panel that moved at all is hidden until the first
    // frame; otherwise the cat's old picture would show at the new place.
    if (window->isVisible() && window->frame().origin == from) {
        window->orderFront();
    } else if (Panel::translucent()) {
        window->setWindowOpacity(0);
        window->orderFront();
    } else {
        // Without a compositing manager a window cannot fade in: it stays unmapped until the first frame.
        window->orderOut();
    }
    // The payload takes both the old origin and the panel's present one, so the panel must already
    // stand at its new place when this is called.
    page_->send(QStringLiteral("cornerMotion"), animation.payload(from, window->frame().origin));
    page_->send(QStringLiteral("visible"), true);
}

void DeskCat::readFrame(const QJsonObject& body)
{
    // An ordinary frame arriving during a corner motion would overwrite the shapes that motion
    // reports, so it is dropped whole and frameReported is not emitted.
    if (corner_.animation)
        return;
    pullPointer = boolean(body, QStringLiteral("followsPullPointer")).value_or(false);
    // Fields missing from a frame differ in effect: hit areas, toys, yaw, lying and lift keep
    // their last value, while hats, `tossHat` and `pullPointer` fall back to none or false.
    if (const auto areas = rectangles(body, QStringLiteral("hit"), sizeOf(window))) {
        hit = *areas;
        applyHitShape();
    }
    if (const auto areas = rectangles(body, QStringLiteral("toys"), sizeOf(window)))
        toys = *areas;
    // Taken before `hats` is overwritten, so the signal marks only the step from none to some: 0
    // to 2 hats reports true, 2 to 3 reports false.
    const bool hadHats = !hats.isEmpty();
    hats = rectangles(body, QStringLiteral("hats"), sizeOf(window)).value_or(Areas{});
    tossHat = boolean(body, QStringLiteral("canTossHat")).value_or(false);
    if (const auto value = finite(body, QStringLiteral("yaw")))
        yaw = *value;
    // Out-of-range values are pulled to the nearest end: 1.4 is stored as 1 and -0.2 as 0. Lift
    // below may reach 2.
    if (const auto value = finite(body, QStringLiteral("lying")))
        lie = std::clamp(*value, 0.0, 1.0);
    if (const auto value = finite(body, QStringLiteral("lift")))
        raise = std::clamp(*value, 0.0, 2.0);
    emit frameReported(body, !hats.isEmpty() && !hadHats);
}
