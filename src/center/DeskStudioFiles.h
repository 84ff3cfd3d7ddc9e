// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/DeskStudioLibrary.h"
#include "center/model/DeskLookLibrary.h"
#include "platform/FilePanels.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>

#include <memory>

class QTimer;
class SoundPlayback;
class SoundPlayer;
struct DeskCatOptions;

// The studio's files and sounds: the appearance library, importing and exporting look files, style
// cards (window-modal file dialogs on the control window, one at a time) and the voice preview.
class DeskStudioFiles final : public QObject, public DeskStudioLibrary {
    Q_OBJECT
public:
    // `sounds` is the "Web/sounds" folder of the resources.
    DeskStudioFiles(DeskLookLibrary library, SoundPlayback& playback, QString sounds,
                    const DeskCatOptions& options, QObject* parent = nullptr);
    ~DeskStudioFiles() override;

    const DeskLookLibrary& library() const { return library_; }

    std::optional<QList<DeskCatSkin>> looks() override;
    void save(const QJsonObject& message, const DeskCatProfile& profile, const Apply& apply) override;
    void chooseFile(const QString& command, QWidget* window) override;
    void exportLook(const DeskCatSkin& skin, QWidget* window) override;
    void exportCard(const QString& name, const QByteArray& png, QWidget* window) override;
    void previewVoice(const std::optional<QString>& voice, const std::optional<QString>& rate,
                      const DeskCatProfile& shown) override;
    void stopVoicePreview() override;
    void pauseVoicePreview() override;

    // The one save-dialog flow: proposes `name`, runs `produce` only once a location is confirmed,
    // writes atomically and tells the page; nothing when the window is gone at completion.
    void saveExport(QWidget* window, const QString& name, const QString& mimeType, const QString& label,
                    std::function<std::optional<QByteArray>()> produce);

    // The file dialog open now, if any.
    QFileDialog* dialog() const { return dialog_; }
    // The voice sample previewed last.
    SoundPlayer* voicePreview() const { return voicePreview_.get(); }

    // The picture decodes as a PNG (at most 128 MB of pixels).
    static bool isPng(const QByteArray& bytes);

private:
    void tell(const QString& type, const QJsonObject& payload);
    void status(const QString& text);
    QFileDialog* makeDialog(QWidget* window, const QString& mimeType, bool saving);
    void watchPreview();

    DeskLookLibrary library_;
    SoundPlayback& playback;
    QString sounds;
    const DeskCatOptions& options;
    QPointer<QFileDialog> dialog_;
    FilePanelFolder folder;
    std::unique_ptr<SoundPlayer> voicePreview_;
    QTimer* previewWatch = nullptr;
};
