// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "platform/WebView.h"
#include "society/model/DeskCornerItem.h"
#include "society/model/DeskLampSettings.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AccessibilitySettings;
class Clock;
class DeskLampControlsModel;
class DeskPetPanel;
class DeskPibbinCornerInput;
class PetPage;
class QJsonObject;
class QWidget;
class Screens;

// One item of the pibbin corner: its panel, its page ("pibbin-corner.html?item=…&scale=…") and the bridge
// to it, its geometry, the mouse (hit testing, clicks and drags) and the lamp's popover. Item-local points
// and rectangles are measured from the panel's bottom-left corner, y up. Its owner makes it, drives it on
// every tick and hears it through the callbacks below.
class DeskPibbinCornerItem : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock* clock = nullptr;
        Screens* screens = nullptr;
        AccessibilitySettings* accessibility = nullptr;
        WebViewFactory makeWebView;
    };

    // Made with its panel at `origin`, not shown; the page starts loading.
    DeskPibbinCornerItem(DeskCornerItem kind, Point origin, double catScale, const Services& services,
                         QObject* parent = nullptr);
    ~DeskPibbinCornerItem() override;

    static Size size(DeskCornerItem kind);
    // The page and its query for a kind drawn at `scale`.
    static QString pageName(DeskCornerItem kind, double scale);

    const DeskCornerItem kind;

    DeskPetPanel* panel() const { return window; }
    WebView* web() const;
    QWidget* input() const;
    bool isShown() const { return shown; }
    bool isDragging() const { return dragging; }
    // The page is ready, the item shown and, for the lamp, its geometry is for the current scale.
    bool isReady() const;
    double catScale() const { return scale; }
    std::optional<double> renderedScale() const { return rendered; }
    const std::optional<Rect>& hit() const { return area; }
    const QList<Rect>& parts() const { return hitParts; }
    const std::optional<Rect>& lampSwitchArea() const { return switchArea; }
    const DeskLampSettings& lamp() const;

    // Where a visiting cat stands (left spot for side > 0, else right) and where the item meets the ground,
    // in screen points.
    Point destination(int side) const;
    Point ground() const;

    // The lamp only: a new cat size, told to its page.
    void setCatScale(double value);
    // Shows or hides the panel and lets the mouse through except over the item's parts.
    void update(bool show, Point mouse, bool acceptsMouse);
    // The input view's steps of a drag and a click.
    void move(Point origin);
    void finishDrag();
    void activate(std::optional<Point> point);
    void touch(double value);
    void track(bool on);
    void setLamp(const DeskLampSettings& settings, bool animate);
    // Opens the lamp's popover; false when it cannot open.
    bool showLampSettings();
    // The popover is open.
    bool lampSettingsShown() const;
    DeskLampControlsModel* lampControls() const { return controls.get(); }
    void close();

    std::function<void()> onClick;
    std::function<void()> onMove;
    std::function<void(Point)> onSave;
    std::function<void()> onSound;
    std::function<void()> onLampSwitch;
    std::function<void(const DeskLampSettings&)> onLampSettings;
    std::function<void(Point)> onFish;

private:
    void installPageHandlers();
    void pageStarted();
    void pageStopped(bool orderOut);
    void readGeometry(const QJsonObject& message);
    bool send(const QString& name, const QJsonValue& value);
    void closePopover();

    Services services;
    DeskPetPanel* window = nullptr;
    DeskPibbinCornerInput* inputView = nullptr;
    std::unique_ptr<PetPage> page;
    std::optional<Rect> area;
    QList<Rect> hitParts;
    Point left, right, rest;
    std::optional<Rect> switchArea;
    std::unique_ptr<DeskLampControlsModel> controls;
    QPointer<QWidget> popover;
    double scale = 1;
    std::optional<double> rendered;
    bool shown = false;
    bool dragging = false;
    bool closed = false;
};
