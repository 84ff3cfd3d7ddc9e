// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/panel/DeskPetPanel.h"
#include "pet/panel/PetInputView.h"
#include "platform/Geometry.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class CatFlipbook;
class Clock;
class DeskCatActions;
class DeskCatCompany;
class PetPage;
class QWidget;
class WebView;

// One cat on the desktop, the parts every cat has: its panel window holding its page with the input view
// over it, the page's bridge (message table, ready and failure), what the page reports of the cat's body
// (hit, toy and hat shapes, heading, lying, lift) and the cat's corner state. The main cat is the first
// one; every companion is one more.
class DeskCat : public QObject {
    Q_OBJECT
public:
    // Areas the page reports: ellipses [centre x, centre y, radius x, radius y] in panel points, y up.
    using Areas = QList<QList<double>>;
    using MakeWebView = std::function<WebView*(QObject* parent)>;
    // The screen corner: where the cat is tucked and the corner motion playing.
    struct Corner {
        std::optional<DeskCatCorner> tucked;
        std::optional<DeskCatCorner::Animation> animation;
    };

    // `pageName` is the page and query the cat's page loads.
    DeskCat(const QUuid& id, Clock* clock, MakeWebView makeWebView, QObject* parent = nullptr,
            const QString& pageName = QStringLiteral("pet.html"));
    ~DeskCat() override;

    const QUuid& id() const { return catID; }
    // What a menu asks of this cat, answered by the main cat or the companion that owns the stack.
    DeskCatActions* actions() const { return owner; }
    void setActions(DeskCatActions* actions) { owner = actions; }
    // What the cats' shared areas ask of this cat, answered by the same owner.
    DeskCatCompany* company() const { return role; }
    void setCompany(DeskCatCompany* company) { role = company; }
    PetPage& page() const { return *page_; }
    // Its idle gestures played without the page where they can be.
    CatFlipbook& flipbook() const { return *flipbook_; }
    // None before createPanel().
    DeskPetPanel* panel() const { return window; }
    PetInputView* input() const { return inputView; }
    // The container of the page and the input view; more can be stacked over them.
    QWidget* content() const { return container; }

    // Makes the panel of `size` with a new page view and input view, replacing an earlier panel; the page
    // is not loaded yet.
    void createPanel(Size size, const QString& title);
    // Loads the cat's page into the panel's view.
    void load();
    // Closes and deletes the panel with its views.
    void closePanel();

    // What the page reports.
    const Areas& hitAreas() const { return hit; }
    const Areas& toyAreas() const { return toys; }
    const Areas& hatAreas() const { return hats; }
    bool canTossHat() const { return tossHat; }
    bool followsPullPointer() const { return pullPointer; }
    double heading() const { return yaw; }
    double lying() const { return lie; }
    double lift() const { return raise; }
    // Forgets the shapes of a page that is being replaced or of a corner motion.
    void clearShapes();
    // A corner motion's frames carry only the body.
    void setCornerShapes(const Areas& hitAreas);
    // The whole panel is shown, never cut to the cat (a page that fills its window).
    void setFullWindow(bool full);
    // The panel grew or shrank sideways: the hit areas move by `dx` so the cat stays where it is on screen.
    void shiftHitAreas(double dx);
    // The toy was put away.
    void clearToyAreas() { toys.clear(); }

    // The corner state; the corner hide-out changes it.
    const Corner& corner() const { return corner_; }
    Corner& corner() { return corner_; }
    // Shows the corner motion (stored in corner().animation) in the panel, which stood at `from`: the panel
    // ignores the mouse, stays transparent until the motion's first frame unless it already showed the
    // cat there, comes to the front, and the page gets "cornerMotion" and "visible" true.
    void showCornerAnimation(const DeskCatCorner::Animation& animation, Point from);

signals:
    // The page reported a frame outside a corner motion; the body is read already. `hatsAppeared` when the
    // frame brought loose hats where there were none.
    void frameReported(const QJsonObject& body, bool hatsAppeared);
    // The page ended the corner motion under way ("cornerFinished" with its id).
    void cornerFinished();

private:
    void readFrame(const QJsonObject& body);
    void readCornerFrame(const QJsonObject& body);
    void applyHitShape();

    QUuid catID;
    DeskCatActions* owner = nullptr;
    DeskCatCompany* role = nullptr;
    Clock* clock;
    MakeWebView makeWebView;
    std::unique_ptr<PetPage> page_;
    std::unique_ptr<CatFlipbook> flipbook_;
    QPointer<DeskPetPanel> window;
    QPointer<QWidget> container;
    QPointer<PetInputView> inputView;

    Areas hit;
    Areas toys;
    Areas hats;
    bool tossHat = false;
    bool pullPointer = false;
    double yaw = 0;
    double lie = 0;
    double raise = 0;
    bool fullWindow = false;
    Corner corner_;
};
