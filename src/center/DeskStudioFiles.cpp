// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/DeskStudioFiles.h"

#include "pet/model/records/DeskCatOptions.h"
#include "platform/SoundPlayback.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QTimer>

namespace {

// Carries out the studio page's file and sound requests and reports back through the installed
// `send` callback. Imports and exports share `dialog_`, so a request of either kind is dropped
// while a dialog is open, and their results arrive later in the dialog's `finished` handlers. The
// voice preview starts a player and then polls it with `previewWatch`, because decoding can fail
// after playback has begun. Both paths end in `status` messages for the page, while a successful
// import sends the file itself.
const QString voiceFailure = QStringLiteral("当前设备无法试听叫声。");
constexpr float previewVolume = 0.55f;
// How often a playing preview is checked for a decoding that failed after it started.
constexpr int previewWatchMilliseconds = 100;
constexpr int pngAllocationLimitMB = 128;

} // namespace

// `playback` and `options` are held by reference, so both must outlive this object. The watch
// timer is only configured here; `previewVoice` starts it once a sample is really playing.
DeskStudioFiles::DeskStudioFiles(DeskLookLibrary library, SoundPlayback& playback, QString sounds,
                                 const DeskCatOptions& options, QObject* parent)
    : QObject(parent), library_(std::move(library)), playback(playback), sounds(std::move(sounds)),
      options(options), previewWatch(new QTimer(this))
{
    previewWatch->setInterval(previewWatchMilliseconds);
    connect(previewWatch, &QTimer::timeout, this, &DeskStudioFiles::watchPreview);
}

DeskStudioFiles::~DeskStudioFiles()
{
    // The dialog is a child of the control window, not of this object, so it would otherwise stay
    // open after its owner is gone. The pointer is null once the dialog has been deleted, and
    // deleting null does nothing.
    delete dialog_.data();
}

void DeskStudioFiles::tell(const QString& type, const QJsonObject& payload)
{
    // Messages are dropped, not queued, while no callback is installed.
    if (send)
        send(type, payload);
}

void DeskStudioFiles::status(const QString& text)
{
    tell(QStringLiteral("status"), QJsonObject{{QStringLiteral("value"), text}});
}

// --- The library

std::optional<QList<DeskCatSkin>> DeskStudioFiles::looks()
{
    const auto contents = library_.readLibrary();
    if (!contents)
        return std::nullopt;
    return contents->looks;
}

void DeskStudioFiles::save(const QJsonObject& message, const DeskCatProfile& profile, const Apply& apply)
{
    const DeskLookLibrary::SaveOutcome outcome = library_.handleSave(message);
    // The look goes on the cat before the page hears the outcome. `didSave` is sent for a failed
    // save too, so the page gets an answer either way.
    if (outcome.apply && apply)
        apply(*outcome.apply, profile.id);
    tell(QStringLiteral("didSave"), QJsonObject{{QStringLiteral("value"), outcome.didSave}});
}

// --- Files

QFileDialog* DeskStudioFiles::makeDialog(QWidget* window, const QString& mimeType, bool saving)
{
    auto* dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({mimeType});
    dialog->setDirectory(folder.start());
    // Connected before the callers add their own `finished` handlers, and Qt runs slots in
    // connection order. The folder is therefore remembered first, even if the caller's handler
    // then returns early or the write fails.
    connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            folder.chose(dialog->selectedFiles().first());
    });
    dialog_ = dialog;
    return dialog;
}

void DeskStudioFiles::chooseFile(const QString& command, QWidget* window)
{
    // Only the import, only with a window, one dialog at a time.
    if (!window || command != QLatin1StringView(DeskLookFiles::importCommand) || dialog_)
        return;
    QFileDialog* dialog = makeDialog(window, QStringLiteral("application/json"), false);
    // The window can be destroyed while the dialog is open; the guarded pointer turns null then,
    // and the handler stops without a message.
    const QPointer<QWidget> shown(window);
    connect(dialog, &QFileDialog::finished, this, [this, dialog, shown, command](int result) {
        // Cleared right away, without waiting for the dialog's own deletion, so that the next
        // request isn't refused as a second dialog.
        dialog_ = nullptr;
        const QStringList chosen = dialog->selectedFiles();
        // Cancelling an import is silent, unlike cancelling an export, which reports a status.
        if (result != QDialog::Accepted || chosen.isEmpty() || !shown)
            return;
        const DeskLookFiles::Import import = DeskLookFiles::importFile(chosen.first(), command);
        if (import.file)
            tell(QStringLiteral("file"), QJsonObject{{QStringLiteral("value"), *import.file}});
        else
            status(import.status);
    });
    dialog->open();
}

void DeskStudioFiles::exportLook(const DeskCatSkin& skin, QWidget* window)
{
    // The lambda holds its own copy of the skin, so edits made while the dialog is open don't
    // reach the exported file.
    saveExport(window, DeskCatSkin::exportFileName(skin.look), QStringLiteral("application/json"),
               QStringLiteral("外观文件"), [skin]() -> std::optional<QByteArray> { return skin.encoded(); });
}

void DeskStudioFiles::exportCard(const QString& name, const QByteArray& png, QWidget* window)
{
    saveExport(window, name, QStringLiteral("image/png"), QStringLiteral("造型卡"),
               [png]() -> std::optional<QByteArray> { return png; });
}

void DeskStudioFiles::saveExport(QWidget* window, const QString& name, const QString& mimeType,
                                 const QString& label, std::function<std::optional<QByteArray>()> produce)
{
    if (!window || dialog_)
        return;
    QFileDialog* dialog = makeDialog(window, mimeType, true);
    dialog->selectFile(name);
    const QPointer<QWidget> shown(window);
    connect(dialog, &QFileDialog::finished, this, [this, dialog, shown, label, produce](int result) {
        dialog_ = nullptr;
        if (!shown)
            return;
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            status(DeskLookFiles::cancelled(label));
            return;
        }
        const std::optional<QByteArray> bytes = produce();
        // A producer that yields nothing skips the write and is reported in the same way as a
        // failed write.
        const bool written = bytes && DeskLookFiles::writeFile(chosen.first(), *bytes);
        status(written ? DeskLookFiles::exported(label) : DeskLookFiles::notWritten(label));
    });
    dialog->open();
}

// Decodes the whole picture instead of checking a signature, so truncated or damaged data fails as
// well. The limit applies to the decoded size: 8000 x 8000 pixels at four bytes each need about
// 244 MB and are refused, however small the compressed bytes are.
bool DeskStudioFiles::isPng(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer, "png");
    // Keeps the reader on the PNG handler named above; otherwise it could detect another format
    // from the content and accept it.
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(pngAllocationLimitMB);
    return !reader.read().isNull();
}

// --- The voice preview

void DeskStudioFiles::previewVoice(const std::optional<QString>& voice, const std::optional<QString>& rate,
                                   const DeskCatProfile& shown)
{
    // The previous sample is stopped before the new one is looked up, so it falls silent even if
    // this request fails. It remains the stored preview until a new player has been opened.
    if (voicePreview_)
        voicePreview_->stop();
    previewWatch->stop();
    const QString fallback = shown.voice ? rawValue(*shown.voice) : QStringLiteral("orvo");
    const DeskCatOptions::VoiceChoice choice = options.voice(voice, rate, fallback);
    const QString path = sounds + u'/' + choice.sample + QStringLiteral("-meow.mp3");
    // A missing file and a player that can't be opened both leave `player` null and share one
    // failure message.
    std::unique_ptr<SoundPlayer> player = QFileInfo(path).isFile() ? playback.open(path) : nullptr;
    if (!player) {
        status(voiceFailure);
        return;
    }
    player->setRate(choice.rate);
    player->setVolume(previewVolume);
    voicePreview_ = std::move(player);
    voicePreview_->play();
    // A playback without output, or that cannot play the file, does not start.
    if (!voicePreview_->error().isEmpty() || !voicePreview_->isPlaying()) {
        status(voiceFailure);
        return;
    }
    // Reached only when playback has started; from here on `watchPreview` notices later errors and
    // the end of the sample.
    previewWatch->start();
}

// Runs on each tick and stops its own timer once there is nothing left to watch: no player, an
// error, or a sample that has ended. The error is tested before `isPlaying`, since a failed player
// may also have stopped and would otherwise pass for a normal end.
void DeskStudioFiles::watchPreview()
{
    if (!voicePreview_) {
        previewWatch->stop();
    } else if (!voicePreview_->error().isEmpty()) {
        previewWatch->stop();
        status(voiceFailure);
    } else if (!voicePreview_->isPlaying()) {
        previewWatch->stop();
    }
}

void DeskStudioFiles::stopVoicePreview()
{
    previewWatch->stop();
    if (voicePreview_)
        voicePreview_->stop();
    // Releases the player, so `voicePreview()` returns null afterwards; `pauseVoicePreview` keeps
    // it.
    voicePreview_.reset();
}

void DeskStudioFiles::pauseVoicePreview()
{
    previewWatch->stop();
    if (voicePreview_)
        voicePreview_->stop();
}
