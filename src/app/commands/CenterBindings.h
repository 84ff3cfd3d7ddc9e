// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "app/maincat/MainCatAreas.h"
#include "center/DeskControlWindow.h"
#include "center/model/DeskCenterPage.h"
#include "pet/DesktopServices.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "platform/WebView.h"
#include "society/DeskSociety.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>

class CatRecordStore;
class DeskStudioFiles;
class PlannerHooks;
class QTimer;
class SoundPlayback;
struct DeskGlobalOptions;

// The settings model's and the control center's bindings to the desktop, and the delayed save of the
// cat records that edits schedule.
class CenterBindings : public QObject {
    Q_OBJECT
public:
    // What the bindings change and read; the hub hands it in.
    struct Desk {
        MainCatAreas main; // its panel, input view, page and switches
        // The preferences, clock and screens; the control center's studio view (`makeWebView`) and the
        // studio's voice preview (`sounds`, none: silent).
        DesktopServices services;
        CatRecordStore* records = nullptr;
        // The keyboard is mirrored for the settings with its typing readout; none: not mirrored.
        DeskActivities activities;
        DeskSociety society; // the companions, visits, bonds and the pibbin corner
        PlannerHooks* planner = nullptr;
    };

    CenterBindings(Desk desk, QObject* parent);
    ~CenterBindings() override;

    // Installs the settings model's callbacks.
    void bindSettingsModel();
    void selectCat(const QUuid& cat);
    // Tells the main cat's page its size, the number of cats, its nest and its look.
    void sendProfile();
    // Applies an edited profile to the live cat, the pages and the records.
    void applyProfile(const DeskCatProfile& profile);
    // The settings pages changed the global options.
    void changeOptions(const DeskGlobalOptions& options);
    // Mirrors the controller's switches into the settings model; publishes only a change.
    void refreshSettingsOptions();
    // The context menu's and the status menu's click-through switch.
    void toggleClickThrough();

    void openControlCenter(const QUuid& cat, DeskCenterPage page);
    void updateControlDisplays();
    // The displays a cat can move to, `current` marked, in screen order; screens without a number are
    // left out.
    QList<PetMenuDisplay> displays(const std::optional<ScreenInfo>& current) const;
    // The screen a cat stands on (`DeskCatActions::screen`), else the main cat's.
    std::optional<ScreenInfo> catScreen(const QUuid& cat) const;

    // Saves the cat records shortly after the last edit.
    void scheduleCatSave();
    void cancelCatSave();
    bool catSavePending() const { return !catSave.isNull(); }

    // The control center's window and the values it mirrors.
    DeskControlWindow& controlWindow() { return center; }
    const DeskControlWindow& controlWindow() const { return center; }
    bool controlWindowShown() const;
    bool blocksPetInput(Point point) const { return center.blocksPetInput(point); }
    // The control window's callbacks, assigned with the settings model's.
    void bindControlWindow();
    // Mirrors the desk's switches into the control window and publishes what changed.
    void publishControlState();
    void setPetHidden(bool hidden);
    void setLoginRegistered(bool registered);
    void setShowsWorkProps(bool shows);
    void setTabletFollowing(bool following);
    // Shows or hides an item of the pibbin corner, for the control center's command.
    void setCornerItem(DeskCornerItem item, bool shown);
    // Puts a look the studio saved on the cat and stores it; its "name" renames the cat.
    void applySkin(const DeskCatSkin& skin, const QUuid& cat);

signals:
    // The switches the menus show changed.
    void menuStateChanged();
    // The control center opens (an open context menu closes).
    void controlCenterOpening();
    // The control center gives a command for its selected cat, which the menus perform.
    void petCommand(const PetMenuCommand& command, const QUuid& cat);

private:
    void saveCatRecords();

    Desk desk;
    std::unique_ptr<SoundPlayback> silence;
    std::unique_ptr<DeskStudioFiles> studioFiles;
    DeskControlWindow center;
    QPointer<QTimer> catSave;
};
