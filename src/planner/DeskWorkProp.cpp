// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/DeskWorkProp.h"

#include "pet/model/geometry/ScreenPositions.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/qt/Panel.h"
#include "ui/kit/SymbolImageProvider.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

// The picture, stretched to the panel; mouse events go to the prop in its own coordinates (y up).
class DeskWorkProp::View final : public QWidget {
public:
    explicit View(DeskWorkProp& prop) : prop_(prop) { setAttribute(Qt::WA_TranslucentBackground); }

    // A null image means that there is no picture: nothing is painted, and hasPicture() answers
    // false.
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            prop_.mouseDown(local(event), Panel::screenPoint(event->globalPosition()));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Only the screen position is passed on: the panel moves under the pointer during a drag,
        // which makes local positions useless for measuring it.
        if (event->buttons() & Qt::LeftButton)
            prop_.moveCup(Panel::screenPoint(event->globalPosition()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            prop_.mouseUp(local(event), Panel::screenPoint(event->globalPosition()));
    }

private:
    Point local(const QMouseEvent* event) const
    {
        // Qt counts y from the top. In a view 100 high, an event at y = 30 becomes y = 70.
        return {event->position().x(), height() - event->position().y()};
    }

    DeskWorkProp& prop_;
};

// The small floating panel above the cup: the hint "喝水了" or the two answers.
class DeskWaterCue final {
public:
    // Starts as the hint, 64 by 28 and letting clicks through; show() later swaps the contents and
    // sets the frame. `respond` receives true for the confirming button and false for the
    // postponing one.
    explicit DeskWaterCue(std::function<void(bool)> respond) : panel(new Panel(Size{64, 28}))
    {
        panel->setObjectName(QStringLiteral("waterCue"));
        panel->setLevel(3);
        panel->setIgnoresMouseEvents(true);
        auto* background = new Backdrop;
        panel->setContent(background);

        hint = new QLabel(QStringLiteral("喝水了"), background);
        hint->setTextFormat(Qt::PlainText);
        hint->setAlignment(Qt::AlignCenter);
        QFont font = hint->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        hint->setFont(font);
        hint->setGeometry(0, 5, 64, 18);

        confirm = button(background, QStringLiteral("confirmWater"), QStringLiteral("我也喝了"),
                         QStringLiteral("checkmark"), QRect(5, 5, 85, 28));
        later = button(background, QStringLiteral("deferWater"), QStringLiteral("稍后 10 分钟"),
                       QStringLiteral("clock"), QRect(92, 5, 105, 28));
        // With the panel as context, the connections end when the panel is deleted.
        QObject::connect(confirm, &QPushButton::clicked, panel, [respond] { respond(true); });
        QObject::connect(later, &QPushButton::clicked, panel, [respond] { respond(false); });
    }
    ~DeskWaterCue() { delete panel; }

    void hide()
    {
        if (panel->isVisible())
            panel->orderOut();
    }
    void show(DeskWaterCueState::Show what, const Rect& frame)
    {
        // Hint and answers share one panel and exactly one of the two is visible. An unchanged
        // frame is not set again, and a visible panel is not ordered to the front again.
        const bool actions = what == DeskWaterCueState::Show::actions;
        hint->setVisible(!actions);
        confirm->setVisible(actions);
        later->setVisible(actions);
        applyInput(actions);
        if (panel->frame() != frame)
            panel->setFrame(frame);
        if (!panel->isVisible())
            panel->orderFront();
    }
    // The answers take the pointer only while offered and while the desktop lets them.
    void applyInput(bool actions)
    {
        const bool ignore = !(actions && inputEnabled);
        if (panel->ignoresMouseEvents() != ignore)
            panel->setIgnoresMouseEvents(ignore);
    }

    Panel* panel;
    QLabel* hint;
    QPushButton* confirm;
    QPushButton* later;
    // Written by DeskWorkProp::pointer(); show() uses the last value when it applies the input
    // state.
    bool inputEnabled = true;

private:
    // A rounded, translucent backdrop in the window colour.
    class Backdrop final : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = palette().color(QPalette::Window);
            fill.setAlphaF(0.92);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 12, 12);
            painter.fillPath(path, fill);
        }
    };

    // Takes a frame with y counted up from the panel's lower edge: y = 5 and height 28 give 38 - 5
    // - 28 = 5 from the top. The icon is rendered once, in the palette's colour at that time.
    static QPushButton* button(QWidget* parent, const QString& name, const QString& title,
                               const QString& symbol, const QRect& frame)
    {
        auto* b = new QPushButton(title, parent);
        b->setObjectName(name);
        // A click on an answer must not move the keyboard focus to the button.
        b->setFocusPolicy(Qt::NoFocus);
        QFont font = b->font();
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        b->setFont(font);
        b->setIcon(QIcon(QPixmap::fromImage(
            SymbolImageProvider::render(symbol, QSize(11, 11), b->palette().color(QPalette::ButtonText)))));
        b->setIconSize(QSize(11, 11));
        // Frames are given from the bottom of the 38-point panel.
        b->setGeometry(frame.x(), 38 - frame.y() - frame.height(), frame.width(), frame.height());
        return b;
    }
};

DeskWorkProp::DeskWorkProp(const Clock* clock, const Screens* screens, QObject* parent)
    : QObject(parent), clock_(clock), screens_(screens)
{
}

// Defined in this file because DeskWaterCue is complete only here, which its unique_ptr needs for
// deletion.
DeskWorkProp::~DeskWorkProp()
{
    cue_.reset();
    delete panel_;
}

void DeskWorkProp::ensurePanel()
{
    // Windows need a widget application; without one the prop keeps its values only.
    if (panel_ || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    panel_ = new Panel(Size{1, 1});
    panel_->setObjectName(QStringLiteral("workProp"));
    panel_->setLevel(2);
    panel_->setIgnoresMouseEvents(true);
    // The view is created only together with the panel, so a picture implies a panel. setVisible()
    // relies on that.
    view_ = new View(*this);
    panel_->setContent(view_);
}

bool DeskWorkProp::isShown() const
{
    return panel_ && panel_->isVisible();
}

bool DeskWorkProp::hasPicture() const
{
    return view_ && !view_->picture.isNull();
}

void DeskWorkProp::dropPicture()
{
    if (!view_)
        return;
    view_->picture = QImage();
    view_->update();
}

std::optional<ScreenInfo> DeskWorkProp::screenNear(Point p) const
{
    return screens_ ? ScreenPositions::screenNear(screens_->screens(), p) : std::nullopt;
}

// Takes one message through kind, picture, placement, drag permission and clickable ellipse. It
// does not show the panel: the owner calls setVisible() afterwards. An unreadable body changes
// nothing.
void DeskWorkProp::update(const QJsonObject& body, const Rect& beside)
{
    const std::optional<DeskWorkPropMessage> message = DeskWorkPropMessage::read(body);
    if (!message)
        return;
    // A new kind starts over: the old prop is hidden, its place is forgotten so that the next
    // frame is laid out beside the cat, and dragging stays off until a complete message allows it.
    if (message->kind != kind_) {
        setVisible(false);
        anchor_.reset();
        dropPicture();
        kind_ = message->kind;
        canDrag_ = false;
    }
    QImage picture;
    // Data that does not decode leaves a null image. Such a message is ignored below and the shown
    // picture stays.
    if (message->image == DeskWorkPropMessage::Image::data)
        picture = QImage::fromData(message->imageData);
    if (!message->frame || !message->hit || picture.isNull()) {
        // Only a message without any picture takes the shown one away.
        if (message->image == DeskWorkPropMessage::Image::absent && hasPicture()) {
            setVisible(false);
            dropPicture();
        }
        return;
    }
    ensurePanel();
    const Rect& frame = *message->frame;
    // Only the first picture of a kind is placed beside the cat; later ones keep the anchor, and
    // so a dragged cup stays where it was put. With `beside` at (100, 50) and a frame centred on
    // (40, 30), the anchor becomes (140, 80).
    if (!anchor_)
        anchor_ = Point{beside.minX() + frame.midX(), beside.minY() + frame.midY()};
    // X refuses windows beyond 32,767 pixels: the frame stays on its screen, and a moved frame moves the
    // anchor with it.
    const DeskWorkPropRules::Placement placement =
        DeskWorkPropRules::place(*anchor_, frame.size, screenNear(*anchor_));
    // The comparison is with the frame centred on the anchor at its full size, so a frame that was
    // only scaled also stores its centre anew.
    if (placement.frame !=
        Rect(anchor_->x - frame.width() / 2, anchor_->y - frame.height() / 2, frame.width(), frame.height()))
        anchor_ = placement.frame.center();
    if (panel_ && panel_->frame() != placement.frame)
        panel_->setFrame(placement.frame);
    // Only the cup can be dragged. When the permission changes, a press in progress is dropped, so
    // that it cannot turn into a drag under the new rule.
    const bool drag = kind_ == u"water" && message->draggable;
    if (drag != canDrag_)
        press_.reset();
    canDrag_ = drag;
    if (view_) {
        view_->picture = picture;
        view_->update();
    }
    const Rect& h = *message->hit;
    const double s = placement.scale;
    // The message gives the ellipse as centre and half extents; hit_ is its bounding box in panel
    // coordinates. Centre (50, 40) with half extents (30, 20) gives (20, 20, 60, 40), and at scale
    // 0.5 it gives (10, 10, 30, 20).
    hit_ = Rect((h.origin.x - h.size.width) * s, (h.origin.y - h.size.height) * s, 2 * h.size.width * s,
                2 * h.size.height * s);
    if (panel_)
        panel_->setInputEllipse(hit_);
}

void DeskWorkProp::reset()
{
    setVisible(false);
    anchor_.reset();
    dropPicture();
    kind_.clear();
    canDrag_ = false;
}

void DeskWorkProp::setVisible(bool visible)
{
    // A request to show without a picture takes the hiding branch. A panel that is already visible
    // is not raised again.
    if (visible && hasPicture()) {
        if (!panel_->isVisible())
            panel_->orderFront();
    } else {
        if (isShown())
            panel_->orderOut();
        // The hidden panel goes back to letting clicks through until pointer() finds the mouse
        // over the ellipse, and a press held meanwhile is forgotten.
        if (panel_)
            panel_->setIgnoresMouseEvents(true);
        press_.reset();
    }
    // The cue depends on the cup being on screen, so it is brought up to date after either branch.
    updateWaterCue();
}

void DeskWorkProp::setWaterReminder(const std::optional<QDateTime>& since)
{
    // PlannerHooks::syncWorkScene() passes the reminder in again on every plan change; without
    // this return each of them would restart the cue's rhythm.
    if (since == waterReminder_)
        return;
    waterReminder_ = since;
    cueState_.restart();
    if (cue_)
        cue_->hide();
}

bool DeskWorkProp::contains(Point p) const
{
    if (!panel_)
        return false;
    // hit_ and `p` are relative to the panel's origin, so the frame is tested from (0, 0) with its
    // size alone.
    const Rect frame = panel_->frame();
    return DeskWorkPropRules::contains(Rect(Point(), frame.size), hit_, p);
}

void DeskWorkProp::pointer(Point mouse, bool enabled, bool cueEnabled, const std::optional<QString>& hint)
{
    // A disabled or hidden prop counts as having the pointer outside, so clicks go through it.
    bool outside = true;
    if (enabled && isShown())
        outside = !contains(mouse - panel_->frame().origin);
    // A held press keeps the input on even when the pointer leaves the ellipse; otherwise a fast
    // drag would lose the cup.
    const bool ignore = !press_ && outside;
    if (panel_ && panel_->ignoresMouseEvents() != ignore)
        panel_->setIgnoresMouseEvents(ignore);
    if (kind_ == u"water" && waterReminder_ && cue_) {
        cue_->inputEnabled = cueEnabled;
        cue_->applyInput(cueState_.showsActions());
    }
    const QString tip = hint.value_or(QString());
    if (view_ && view_->toolTip() != tip)
        view_->setToolTip(tip);
}

bool DeskWorkProp::supportsCat(const Rect& cat) const
{
    // isShown() comes before the frame is read, because it also makes sure that the panel exists.
    return kind_ == u"focus" && isShown() && DeskWorkPropRules::supportsCat(panel_->frame(), cat);
}

void DeskWorkProp::mouseDown(Point local, Point screen)
{
    // A press outside the ellipse is not recorded, so the move and the release that follow it do
    // nothing. The panel's origin is kept as the starting point of a possible drag.
    if (contains(local))
        press_ = DeskWorkPropRules::Press{screen, panel_->frame().origin, false};
}

void DeskWorkProp::moveCup(Point to)
{
    if (!canDrag_ || !press_ || !panel_)
        return;
    const Rect frame = panel_->frame();
    const std::optional<Point> origin =
        DeskWorkPropRules::dragOrigin(*press_, to, frame.size, screenNear(to));
    // Without an origin the panel and the anchor stay as they are.
    if (!origin)
        return;
    if (*origin != frame.origin)
        panel_->setFrameOrigin(*origin);
    // The anchor follows the panel, so the next picture from update() appears where the cup was
    // dragged to.
    anchor_ = panel_->frame().center();
    updateWaterCue();
}

void DeskWorkProp::mouseUp(Point local, Point screen)
{
    // The final position is applied first, so a last movement still counts. A press that moved was
    // a drag and ends without a click.
    moveCup(screen);
    if (!press_ || press_->moved) {
        press_.reset();
        return;
    }
    // Cleared before the click is acted on, so the callback finds no press in progress.
    press_.reset();
    // A click needs its release on the ellipse too, not only its press.
    if (!contains(local))
        return;
    if (kind_ == u"water" && waterReminder_) {
        // A click on the cup switches the cue's state, and the update shows the result at once.
        cueState_.toggle();
        updateWaterCue();
    } else if (kind_ == u"focus" && onFocusClick) {
        onFocusClick();
    }
}

void DeskWorkProp::updateWaterCue()
{
    // The cue belongs to a cup whose reminder waits.
    if (!waterReminder_ || kind_ != u"water") {
        if (cue_)
            cue_->hide();
        return;
    }
    std::optional<Rect> target;
    // The ellipse's box in screen points: (20, 20, 60, 40) in a panel at (300, 100) becomes (320,
    // 120, 60, 40). Before a first picture hit_ has no width and there is no target.
    if (isShown() && hit_.width() > 0)
        target = hit_.offsetBy(panel_->frame().origin.x, panel_->frame().origin.y);
    // The rhythm is stepped even without a visible cup, so that it learns of the cup's absence.
    // Below, `target` is dereferenced unchecked, which relies on the step answering `nothing` when
    // there is none.
    const DeskWaterCueState::Show show = cueState_.step(target.has_value(), clock_ ? clock_->uptime() : 0);
    if (show == DeskWaterCueState::Show::nothing ||
        !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (cue_)
            cue_->hide();
        return;
    }
    const std::optional<ScreenInfo> screen = screenNear(target->center());
    if (!screen)
        return;
    // The cue is built on first need and then reused. The QPointer turns a late answer into
    // nothing if the prop is gone.
    if (!cue_)
        cue_ = std::make_unique<DeskWaterCue>([self = QPointer<DeskWorkProp>(this)](bool confirmed) {
            if (self)
                self->respond(confirmed);
        });
    cue_->show(show, DeskWorkPropRules::cueFrame(*target, show == DeskWaterCueState::Show::actions, *screen));
}

void DeskWorkProp::respond(bool confirmed)
{
    if (onWaterResponse)
        onWaterResponse(confirmed);
}
