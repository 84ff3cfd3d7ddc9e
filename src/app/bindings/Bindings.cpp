// The settings model's callbacks, opening the control center and its displays arrive with their
// bindings; until then they stay unassigned and do nothing.
#include "app/bindings/Bindings.h"

#include "activities/StudyMode.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "settings/views/DeskSettingsModel.h"

#include <QTimer>
#include <QWindow>

Bindings::Bindings(MewlinController& hub) : QObject(&hub), hub(hub), center(this) {}

bool Bindings::controlWindowShown() const
{
    const QWindow* window = center.window();
    return window && window->isVisible();
}

void Bindings::refreshSettingsOptions() {}

void Bindings::bindSettingsModel()
{
    hub.records().settings()->setVocabularyOptions(hub.study().options());
}

void Bindings::openControlCenter(const QUuid&, DeskCenterPage) {}

void Bindings::updateControlDisplays() {}

void Bindings::scheduleCatSave() {}

void Bindings::cancelCatSave()
{
    if (catSave) {
        catSave->stop();
        catSave->deleteLater();
        catSave = nullptr;
    }
}
