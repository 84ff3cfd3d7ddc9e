#pragma once

#include "center/DeskControlWindow.h"
#include "center/model/DeskCenterPage.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

class MewlinController;
class QTimer;

// The settings model's and the control center's bindings to the desktop, and the delayed save of the
// cat records that edits schedule.
class Bindings : public QObject {
    Q_OBJECT
public:
    explicit Bindings(MewlinController& hub);

    void refreshSettingsOptions();
    void bindSettingsModel();
    void openControlCenter(const QUuid& cat, DeskCenterPage page);
    void updateControlDisplays();
    // Saves the cat records shortly after the last edit.
    void scheduleCatSave();
    void cancelCatSave();
    bool catSavePending() const { return !catSave.isNull(); }
    // A save an edit scheduled; for test rigs.
    void restoreCatSave(QPointer<QTimer> pending) { catSave = pending; }

    // The control center's window and the values it mirrors.
    DeskControlWindow& controlWindow() { return center; }
    const DeskControlWindow& controlWindow() const { return center; }
    bool controlWindowShown() const;
    bool blocksPetInput(Point point) const { return center.blocksPetInput(point); }
    void setPetHidden(bool hidden) { center.petHidden = hidden; }

private:
    MewlinController& hub;
    DeskControlWindow center;
    QPointer<QTimer> catSave;
};
