#pragma once

#include "app/model/records/DeskCatRecords.h"
#include "app/model/records/DeskCatSkin.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// What the studio page asks of the appearance library, the look files and the voice preview. Not built
// yet: the library reads empty and every operation does nothing.
class DeskStudioLibrary {
public:
    virtual ~DeskStudioLibrary() = default;
    // The library's looks in order; none when it cannot be read.
    virtual std::optional<QList<DeskCatSkin>> looks() { return QList<DeskCatSkin>(); }
    // A "save" message for the cat shown.
    virtual void save(const QJsonObject& /*message*/, const DeskCatProfile& /*profile*/) {}
    // A file chooser for the command; `window` is the control window, null without one.
    virtual void chooseFile(const QString& /*command*/, QWidget* /*window*/) {}
    virtual void exportLook(const DeskCatSkin& /*skin*/, QWidget* /*window*/) {}
    // A style card: the proposed file name and the PNG picture.
    virtual void exportCard(const QString& /*name*/, const QByteArray& /*png*/, QWidget* /*window*/) {}
    virtual void previewVoice(const std::optional<QString>& /*voice*/, const std::optional<QString>& /*rate*/)
    {
    }
    virtual void stopVoicePreview() {}
    // Stops the voice sample playing; it stays the one previewed.
    virtual void pauseVoicePreview() {}
};
