#pragma once

#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskKeyFollowState.h"
#include "activities/model/DeskKeyboardSkin.h"
#include "app/model/records/DeskCatRecords.h"
#include "app/model/records/DeskCatSkin.h"
#include "center/model/DeskCenterPage.h"
#include "planner/model/DeskWorkCommand.h"
#include "platform/Geometry.h"
#include "society/model/DeskCornerItem.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class DeskPlanController;
class DeskSettingsModel;
class DeskWorkSession;
class QWindow;

// The control center. Not built yet: it never opens a window; it keeps what it was asked to show, the
// controller's mirrored values and callbacks.
class DeskControlWindow : public QObject {
    Q_OBJECT
public:
    explicit DeskControlWindow(QObject* parent = nullptr) : QObject(parent) {}

    // Opens the control center for a cat on a page.
    void show(const DeskCatProfile& cat, DeskCenterPage page, DeskSettingsModel*, DeskPlanController*,
              DeskWorkSession*, const std::function<bool(const DeskWorkCommand&)>& perform,
              const std::function<void(const QJsonObject&)>& command,
              const std::function<void(const DeskCatSkin&, const QUuid&)>& apply)
    {
        shown = Shown{cat, page};
        performWork = perform;
        studioCommand = command;
        applySkin = apply;
    }
    // The last opening asked for.
    struct Shown {
        DeskCatProfile cat;
        DeskCenterPage page;
    };
    std::optional<Shown> shown;

    // The window while it exists.
    QWindow* window() const { return nullptr; }
    // The window covers this screen point.
    bool blocksPetInput(Point) const { return false; }

    // Sets the header banner; none leaves it unchanged.
    void sendReport(const std::optional<QString>& /*feedback*/) { ++reports; }
    void updateEditorName(const QString& name) { editorName = name; }
    void updateProfile(const DeskCatProfile& cat) { profile = cat; }
    // What the pages were last given.
    int reports = 0;
    QString editorName;
    std::optional<DeskCatProfile> profile;

    // Values the controller mirrors for the pages.
    bool showsWorkProps = true;
    bool tabletFollowing = true;
    std::optional<DeskKeyboardSkin> keyboard;
    DeskKeyFollowState keyboardFollowing = DeskKeyFollowState::off;
    bool petHidden = false;
    // Asks the focus page to open the entry for parking a thought.
    bool thoughtRequested = false;
    QString typingStatus;
    QList<PetMenuDisplay> displays;
    QSet<DeskCornerItem> cornerSelection;
    // The toy chosen on the companion page.
    std::optional<DeskToy> tool;

    std::function<void(const PetMenuCommand&)> performPet;
    std::function<void(DeskCornerItem, bool shown)> setCornerItem;
    std::function<void()> tabletToggle;
    std::function<void()> workPropsToggle;
    // None closes the capture window.
    std::function<void(const std::optional<DeskCaptureMode>&)> captureVideo;
    // The callbacks of the last opening.
    std::function<bool(const DeskWorkCommand&)> performWork;
    std::function<void(const QJsonObject&)> studioCommand;
    std::function<void(const DeskCatSkin&, const QUuid&)> applySkin;
};
