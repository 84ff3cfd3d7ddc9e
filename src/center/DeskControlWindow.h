// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskKeyFollowState.h"
#include "activities/model/DeskKeyboardSkin.h"
#include "activities/model/DeskToy.h"
#include "center/model/DeskCenterPage.h"
#include "center/model/DeskLookLibrary.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/model/records/DeskCatSkin.h"
#include "planner/model/DeskReminderMotion.h"
#include "platform/Geometry.h"
#include "platform/WebView.h"
#include "society/model/DeskCornerItem.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Announcer;
class DeskCenterState;
class DeskCenterWindow;
class DeskMemoDraft;
class DeskPlanController;
class DeskSettingsFace;
class DeskSettingsModel;
class DeskStudioLibrary;
class DeskWorkSession;
class Preferences;
class QQuickItem;
class QTimer;
class QWidget;
class QWindow;
class Screens;

// The control center: its window while open, the values its views show (`state()`), and the bridge to
// the studio page in the window's web view. Made once; every opening goes through `show`.
class DeskControlWindow : public QObject {
    Q_OBJECT
public:
    // What the control window uses; the desktop hands it in.
    struct Desk {
        Preferences* defaults = nullptr; // keeps the window's frame
        Screens* screens = nullptr;
        WebViewFactory makeWebView;           // the studio page's view, one per window
        Announcer* announcer = nullptr;       // none: the window's own status item
        DeskStudioLibrary* library = nullptr; // none: an empty library that does nothing
    };

    // The most looks and bytes a save may grow the appearance library to.
    static constexpr int libraryLimit = DeskLookLibrary::libraryLimit;
    static constexpr qint64 libraryDataLimit = DeskLookLibrary::libraryDataLimit;

    explicit DeskControlWindow(Desk desk, QObject* parent = nullptr);
    ~DeskControlWindow() override;

    // Opens the control center for a cat on a page; an opening while open rebuilds and reloads nothing.
    void show(const DeskCatProfile& cat, DeskCenterPage page, DeskSettingsModel*, DeskPlanController*,
              DeskWorkSession*);
    // Shows a page; `editing` selects the fine editor on the outfit page.
    void navigate(DeskCenterPage page, bool editing);
    // The cat's profile changed.
    void updateProfile(const DeskCatProfile& cat);
    // The reminder preview of the tasks page, ended after the motion plus 0.4 s.
    void preview(DeskReminderMotion motion);
    void dismissPreview();
    // The window is active and covers this screen point.
    bool blocksPetInput(Point point) const;
    // Asks the focus page to move the keyboard focus into its thought field.
    void requestThought();
    // Sets the header banner; none leaves it unchanged.
    void sendReport(const std::optional<QString>& feedback);

    // The studio actions of the center pages.
    void updateEditorName(const QString& name);
    // "pet", "play" or "feed": the studio's gesture and the cat's command.
    void act(const QString& name);
    void chooseTool(const std::optional<DeskToy>& toy);
    void selectTab(const QString& tab);
    void zoom(int step);
    void activate(const QString& id, const QString& value, bool live);

    // The window and the studio's view while open.
    QWidget* window() const;
    WebView* web() const { return web_; }
    // The center view's root item while open.
    QQuickItem* view() const;
    // The published values the views bind to.
    DeskCenterState* state() const { return state_; }
    // Publishes the mirrored values above into state(); only a changed value notifies.
    void publish();
    std::optional<DeskCatProfile> profile() const { return profile_; }
    bool editorReady() const { return editorReady_; }

    // Values the controller mirrors for the pages.
    bool showsWorkProps = true;
    bool tabletFollowing = true;
    bool broadcasting = false; // the browser source serves an address
    bool broadcastOnly = false;
    bool loginRegistered = false; // the application starts at login
    std::optional<DeskKeyboardSkin> keyboard;
    DeskKeyFollowState keyboardFollowing = DeskKeyFollowState::off;
    bool petHidden = false;
    QString typingStatus;
    QList<PetMenuDisplay> displays;
    QSet<DeskCornerItem> cornerSelection;
    // The toy chosen on the companion page.
    std::optional<DeskToy> tool;

    // Every command of the pages, in the menus' vocabulary: the cat's, the focus session's, the pibbin
    // corner's, the planner page's links and water answer, and the looks the studio puts on the cat.
    std::function<void(const PetMenuCommand&)> performPet;

signals:
    // The window closed (after its state was reset).
    void closed();

private:
    void buildWindow();
    void windowWillClose();
    void updateVisibility();
    void windowStateChanged();
    void storeFrame();

    void send(const QString& type, QJsonObject payload = {});
    void watchCats(DeskSettingsModel* settings);
    void publishCats();
    void syncScene();
    void openEditor(const DeskCatProfile& cat);
    void receive(const QString& handler, const QJsonValue& body, bool mainFrame);
    void exportCard(const QJsonObject& message);
    void sendCommand(const PetMenuCommand& command);

    Desk desk;
    std::unique_ptr<Announcer> ownAnnouncer;
    std::unique_ptr<DeskStudioLibrary> ownLibrary;
    DeskCenterState* state_ = nullptr;
    QPointer<DeskCenterWindow> window_;
    QPointer<WebView> web_;
    std::optional<DeskCatProfile> profile_;
    QPointer<DeskMemoDraft> memoDraft;
    QPointer<DeskPlanController> planner;
    QPointer<DeskSettingsFace> face;
    QPointer<DeskSettingsModel> settingsModel;
    bool editorReady_ = false;
    std::optional<QString> pendingTab;
    QPointer<QTimer> previewTask;
};
