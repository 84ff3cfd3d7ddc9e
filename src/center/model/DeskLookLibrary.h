// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatRecords.h"
#include "pet/model/records/DeskCatSkin.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The appearance library: the user's own looks in one JSON file, newest first, read and written whole
// on every save (nothing is cached). A file it cannot read is never written over: every save fails at
// the read.
class DeskLookLibrary {
public:
    static constexpr int libraryLimit = 16;
    static constexpr qint64 libraryDataLimit = 24'000'000;

    // Why a read or write failed; `full` is the out-of-space code (a limit, or the disk has no room).
    enum class Error { unreadable, full, unwritable };

    // What a read found: the supported looks in file order and the file's size.
    struct Contents {
        QList<DeskCatSkin> looks;
        qint64 bytes = 0;
    };
    // Writes the bytes to the path atomically; on failure the system's errno (0 when unknown).
    using Writer = std::function<bool(const QString& path, const QByteArray& bytes, int* error)>;

    // The file under the data folder ("绒栖/猫咪外观.json"); none without a data folder.
    static std::optional<QString> defaultPath();

    // `path` none: no data folder, every read fails. `writer` none: QSaveFile with a sync.
    explicit DeskLookLibrary(std::optional<QString> path, Writer writer = {});

    const std::optional<QString>& path() const { return path_; }

    // No file: empty. Strict: the file is a JSON array of look records, one bad element fails the read;
    // unsupported records are dropped; no count limit.
    std::optional<Contents> readLibrary(Error* error = nullptr) const;
    // The compact array ("/" unescaped), written atomically with its folder made. Full when it holds
    // more than 16 looks and more than `held` did, or more than 24,000,000 bytes and more than `held`
    // had; `held` none (a delete) checks no limit.
    bool writeLibrary(const QList<DeskCatSkin>& looks, const std::optional<Contents>& held,
                      Error* error = nullptr) const;
    static QByteArray encode(const QList<DeskCatSkin>& looks);

    // What a "save" message comes to: the "didSave" value and the look to put on the shown cat.
    struct SaveOutcome {
        QJsonValue didSave;
        std::optional<DeskCatSkin> apply;
    };
    // The "save" message: "apply", "upsert" or "delete" (see the control window's bridge).
    SaveOutcome handleSave(const QJsonObject& message) const;

    static QString failureText(Error error);

private:
    std::optional<QString> path_;
    Writer writer;
};

// Look files and style cards: the rules that need no window.
namespace DeskLookFiles {

constexpr const char* importCommand = "import-skin";
// The "file" message's value for an imported file, or the status text when it cannot be read or is
// larger than a look may be.
struct Import {
    std::optional<QJsonObject> file;
    QString status;
};
Import importFile(const QString& path, const QString& command);

// Writes the bytes to the file atomically (QSaveFile, synced before it replaces the file); on failure
// `error` gets the system's errno (0 when unknown).
bool writeFile(const QString& path, const QByteArray& bytes, int* error = nullptr);

// The status texts of an export: written, failed, cancelled, for a label ("外观文件", "造型卡").
QString exported(const QString& label);
QString notWritten(const QString& label);
QString cancelled(const QString& label);

} // namespace DeskLookFiles
