// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskCatSkin.h"

#include "platform/Files.h"
#include "platform/JsonBytes.h"

#include <QJsonDocument>

namespace {

// Reads, checks and writes exported cat looks. readFile() bounds and parses a file, then joins the
// path of read(), which measures the object, decodes it with fromJson() and applies isSupported().
// Text limits count UTF-8 bytes because QString::size() counts UTF-16 units: "栗" is one unit but
// three bytes. json() and encoded() go the other way and check nothing.
qint64 utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

// Upper-case digits and dashes fail, so a UUID in its usual dashed form is not accepted.
bool isLowerHexId(const QString& id)
{
    if (id.size() != 32)
        return false;
    for (QChar c : id) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

// At their limits the three large values and the thumbnail total 3,066,384 bytes, close to the
// 3,200,000 of dataLimit, so raising one limit may mean raising that too.
int DeskCatSkin::valueLimit(const QString& key)
{
    if (key == u"paint")
        return 2'500'000;
    if (key == u"photoPaint")
        return 350'000;
    if (key == u"weeklyWardrobe")
        return 16'384;
    return 256;
}

std::optional<DeskCatSkin> DeskCatSkin::read(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    // The compact form leaves out white space but still counts keys that fromJson() ignores.
    const QByteArray data = JsonBytes::write(QJsonDocument(value.toObject()), QJsonDocument::Compact);
    if (data.size() > dataLimit)
        return std::nullopt;
    const auto skin = fromJson(value);
    if (!skin || !skin->isSupported())
        return std::nullopt;
    return skin;
}

std::optional<DeskCatSkin> DeskCatSkin::readFile(const QString& path)
{
    // Here the raw bytes count, white space included, and are bounded before any parsing.
    const auto bytes = Files::readBounded(path, dataLimit);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return read(doc.object());
}

std::optional<DeskCatSkin> DeskCatSkin::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    DeskCatSkin skin;
    skin.format = r.string("format");
    skin.model = r.string("model");
    skin.surfaceVersion = r.integer("surfaceVersion");
    skin.id = r.string("id");
    skin.look = r.stringMap("look");
    skin.thumbnail = r.string("thumbnail");
    if (!r.ok())
        return std::nullopt;
    return skin;
}

QJsonObject DeskCatSkin::json() const
{
    return QJsonObject{
        {QStringLiteral("format"), format},
        {QStringLiteral("model"), model},
        {QStringLiteral("surfaceVersion"), double(surfaceVersion)},
        {QStringLiteral("id"), id},
        {QStringLiteral("look"), stringMapJson(look)},
        {QStringLiteral("thumbnail"), thumbnail},
    };
}

QByteArray DeskCatSkin::encoded() const
{
    return JsonBytes::write(QJsonDocument(json()), QJsonDocument::Compact);
}

bool DeskCatSkin::isSupported() const
{
    if (format != u"orvo-cat-skin" || model != u"orvo" || surfaceVersion != 1 || !isLowerHexId(id))
        return false;
    if (look.size() > lookEntryLimit)
        return false;
    for (auto it = look.begin(); it != look.end(); ++it) {
        if (utf8Size(it.key()) > keyLimit || utf8Size(it.value()) > valueLimit(it.key()))
            return false;
    }
    return utf8Size(thumbnail) <= thumbnailLimit;
}

QString DeskCatSkin::exportFileName(const DeskStringMap& look)
{
    QString name = look.value(QStringLiteral("name")).trimmed();
    // A slash would act as a path separator, so "a/b" is exported as "a／b.orvo-skin.json".
    name.replace(u'/', QStringLiteral("／"));
    if (name.isEmpty())
        name = QStringLiteral("栗糯");
    return name + fileExtension;
}
