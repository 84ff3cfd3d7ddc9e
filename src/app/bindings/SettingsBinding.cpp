// The settings model's callbacks arrive with the settings binding; until then
// they stay unassigned and do nothing.
#include "app/hub/MewlinController.h"

void MewlinController::refreshSettingsOptions() {}

void MewlinController::bindSettingsModel()
{
    settings->setVocabularyOptions(vocabulary.options());
}
