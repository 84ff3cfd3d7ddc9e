// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance library and look files. The input: a mode byte, two bytes of length, the library file's
// bytes of that length, then JSON for a look (or, for a delete, its id). The library that is read holds
// only supported looks and comes back the same through its own bytes, a leading U+FEFF of a string or key
// kept; an upsert or delete either succeeds, leaving exactly the looks it should within 16 looks and
// 24,000,000 bytes (or no more than were held), or fails with the file unchanged byte for byte, a failing
// disk included. A look file that is read is written and read again the same.
#include "FuzzSupport.h"

#include "center/model/DeskLookLibrary.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    return dir;
}

// A look from JSON text, made to pass isSupported where it can: the library stores only those.
std::optional<DeskCatSkin> lookOf(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return DeskCatSkin::fromJson(document.object());
}

void lookFile(const QByteArray& bytes)
{
    const QString path = folder().filePath(QStringLiteral("look.orvo-skin.json"));
    writeAll(path, bytes);
    const std::optional<DeskCatSkin> skin = DeskCatSkin::readFile(path);
    if (!skin)
        return;
    FUZZ_CHECK(skin->isSupported());
    writeAll(path, skin->encoded());
    FUZZ_CHECK(DeskCatSkin::readFile(path) == skin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes bytes(data, size);
    const uint8_t mode = bytes.byte();
    const QByteArray stored = bytes.take(bytes.u16());
    const QByteArray rest = bytes.rest();
    lookFile(rest);

    const QString path = folder().filePath(QStringLiteral("猫咪外观.json"));
    QFile::remove(path);
    // Bit 0: no file at all.
    if (!(mode & 1))
        writeAll(path, stored);
    // Bit 1: the disk fails every write.
    const bool failing = mode & 2;
    const DeskLookLibrary library(path, [failing](const QString& to, const QByteArray& written, int* error) {
        if (failing) {
            *error = ENOSPC;
            return false;
        }
        return DeskLookFiles::writeFile(to, written, error);
    });
    const std::optional<DeskLookLibrary::Contents> held = library.readLibrary();
    if (held) {
        for (const DeskCatSkin& look : held->looks)
            FUZZ_CHECK(look.isSupported());
        // Through its own bytes the same looks, every character kept.
        const QString copy = folder().filePath(QStringLiteral("copy.json"));
        writeAll(copy, DeskLookLibrary::encode(held->looks));
        const std::optional<DeskLookLibrary::Contents> again = DeskLookLibrary(copy).readLibrary();
        FUZZ_CHECK(again && again->looks == held->looks);
    }

    const QByteArray before = readAll(path);
    const bool existed = QFile::exists(path);
    // Bit 2: a delete of the id in `rest`, else an upsert of the look there (bit 3: activated).
    const bool remove = mode & 4;
    QJsonObject message;
    std::optional<DeskCatSkin> look;
    if (remove) {
        message = {{"intent", "delete"}, {"id", QString::fromUtf8(rest)}};
    } else {
        look = lookOf(rest);
        message = {{"intent", "upsert"},
                   {"skin", look ? QJsonValue(look->json()) : QJsonValue()},
                   {"activate", bool(mode & 8)}};
    }
    const DeskLookLibrary::SaveOutcome outcome = library.handleSave(message);
    if (outcome.didSave != QJsonValue(true)) {
        FUZZ_CHECK(outcome.didSave.isString());
        FUZZ_CHECK(QFile::exists(path) == existed);
        FUZZ_CHECK(readAll(path) == before);
        return 0;
    }
    FUZZ_CHECK(held.has_value() && !failing);
    QList<DeskCatSkin> expected = held->looks;
    const QString id = remove ? QString::fromUtf8(rest) : look->id;
    expected.removeIf([&](const DeskCatSkin& skin) { return skin.id == id; });
    if (!remove) {
        FUZZ_CHECK(look->isSupported());
        expected.prepend(*look);
    }
    const QByteArray after = readAll(path);
    FUZZ_CHECK(after == DeskLookLibrary::encode(expected));
    const std::optional<DeskLookLibrary::Contents> read = library.readLibrary();
    FUZZ_CHECK(read && read->looks == expected);
    if (!remove) {
        FUZZ_CHECK(expected.size() <= DeskLookLibrary::libraryLimit || expected.size() <= held->looks.size());
        FUZZ_CHECK(after.size() <= DeskLookLibrary::libraryDataLimit || after.size() <= held->bytes);
    }
    return 0;
}
