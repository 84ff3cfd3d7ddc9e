// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatRecords.h"
#include "pet/model/records/DeskCatSkin.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

// What the studio page asks of the appearance library, the look files and the voice preview
// (`DeskStudioFiles`). This base is the null object: the library reads empty and every operation does
// nothing.
class DeskStudioLibrary {
public:
    // Sends a message (its type and payload) to the studio page; the control window installs it.
    using Send = std::function<void(const QString& type, const QJsonObject& payload)>;
    // Puts a look on a cat; the control window's `apply` of the current opening.
    using Apply = std::function<void(const DeskCatSkin& skin, const QUuid& cat)>;

    virtual ~DeskStudioLibrary() = default;
    Send send;

    // The library's looks in order; none when it cannot be read.
    virtual std::optional<QList<DeskCatSkin>> looks() { return QList<DeskCatSkin>(); }
    // A "save" message for the cat shown.
    virtual void save(const QJsonObject& /*message*/, const DeskCatProfile& /*profile*/,
                      const Apply& /*apply*/)
    {
    }
    // A file chooser for the command; `window` is the control window, null without one.
    virtual void chooseFile(const QString& /*command*/, QWidget* /*window*/) {}
    virtual void exportLook(const DeskCatSkin& /*skin*/, QWidget* /*window*/) {}
    // A style card: the proposed file name and the PNG picture.
    virtual void exportCard(const QString& /*name*/, const QByteArray& /*png*/, QWidget* /*window*/) {}
    // A voice sample; `shown` is the cat the studio shows (its voice is the fallback).
    virtual void previewVoice(const std::optional<QString>& /*voice*/, const std::optional<QString>& /*rate*/,
                              const DeskCatProfile& /*shown*/)
    {
    }
    virtual void stopVoicePreview() {}
    // Stops the voice sample playing; it stays the one previewed.
    virtual void pauseVoicePreview() {}
};
