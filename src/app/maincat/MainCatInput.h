// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/panel/PetInputView.h"
#include "platform/Geometry.h"
#include "society/DeskSociety.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CatDrag;
class CornerHideOut;
class DeskCat;
class MainCatState;
class MainPanel;
class PlannerHooks;

// What the main cat's input view and its desk prop report: presses, drags and drops (its CatDrag), clicks
// that stroke it or bring it out of its corner, hats, keys and toys under the pointer; it tells of a context
// menu asked for and of the desk prop's focus mat by signals.
class MainCatInput : public QObject {
    Q_OBJECT
public:
    // What the input uses; the main cat hands it in from its own.
    struct Desk {
        DeskCat* cat = nullptr;
        MainCatState* state = nullptr;
        PlannerHooks* planner = nullptr; // the desk prop's answers
        CornerHideOut* corner = nullptr;
        MainPanel* panel = nullptr;
        DeskActivities activities;
        DeskSociety society; // strokes, the idle routine
    };
    struct Shape {
        CatDrag* drag = nullptr;
        // The keyboard skin's area the page reports while one is out.
        const std::optional<Rect>* keyboardArea = nullptr;
    };

    MainCatInput(Desk desk, Shape shape) : desk(std::move(desk)), shape(shape) {}

    // Hands the input view and the desk prop their callbacks (once the panel is made).
    void install();

signals:
    // The user asked for the context menu at a point; the desk prop's focus mat was clicked.
    void menuRequested(Point point);
    void focusCenterRequested();
    // The desk prop's water buttons answered the waiting invitation.
    void waterAnswered(bool drank);

private:
    void pressed(bool onProp);
    void moved(Point origin, Point mouse, const PetInputView::Drag& drag);
    void released(const PetInputView::Release& release);
    bool propHit(Point point) const;
    void propEvent(const QString& type, Point point);
    void showMenu(Point point);

    Desk desk;
    Shape shape;
    bool holdingHat = false;
};
