// SPDX-License-Identifier: GPL-3.0-or-later
// The cats' bonds: the stored table (first byte even) as the record store reads and writes it, and one bond
// (first byte odd) as a backup file to import, export and import again. What is read is written so that
// reading that again gives the same value, keys and dates included.
#include "FuzzSupport.h"

#include "platform/JsonBytes.h"
#include "society/model/DeskBond.h"
#include "society/model/DeskBondBackup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

// Files in memory where there is such a folder.
QString folder()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/fuzz_bonds-XXXXXX"));
    }();
    FUZZ_CHECK(dir->isValid());
    return dir->path();
}

std::optional<QJsonValue> parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

void table(const QByteArray& input)
{
    const std::optional<QJsonValue> value = parse(input);
    if (!value)
        return;
    const std::optional<QHash<QUuid, DeskBond>> bonds = DeskBond::tableFromJson(*value);
    if (!bonds)
        return;
    const QByteArray written =
        JsonBytes::write(QJsonDocument(DeskBond::tableToJson(*bonds)), QJsonDocument::Compact);
    const std::optional<QJsonValue> again = parse(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(DeskBond::tableFromJson(*again) == bonds);
    for (const DeskBond& bond : *bonds) {
        bond.temperament();
        bond.favoriteTouch();
        bond.favoriteToy();
        bond.favoriteNest();
    }
}

void backup(const QByteArray& input)
{
    const QString original = folder() + QStringLiteral("/original.json");
    const QString exported = folder() + QStringLiteral("/exported.json");
    QFile file(original);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(input) == input.size());
    file.close();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1800000000000, Qt::UTC);
    DeskBond record;
    const DeskBondBackup::Outcome outcome = DeskBondBackup::importBond(record, original, now);
    if (outcome != DeskBondBackup::Outcome::merged) {
        FUZZ_CHECK(record == DeskBond());
        return;
    }
    // A merged backup merges again into a new record unchanged.
    FUZZ_CHECK(DeskBondBackup::exportBond(record, exported) == DeskBondBackup::Outcome::saved);
    DeskBond again;
    FUZZ_CHECK(DeskBondBackup::importBond(again, exported, now) == DeskBondBackup::Outcome::merged);
    FUZZ_CHECK(again == record);
    // The bond as the file holds it comes back through its JSON form as it was.
    const std::optional<DeskBond> bond = DeskBond::fromJson(*parse(input));
    FUZZ_CHECK(bond.has_value());
    const std::optional<QJsonValue> written =
        parse(JsonBytes::write(QJsonDocument(bond->toJson()), QJsonDocument::Compact));
    FUZZ_CHECK(written.has_value());
    FUZZ_CHECK(DeskBond::fromJson(*written) == bond);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        table(input);
    else
        backup(input);
    return 0;
}
