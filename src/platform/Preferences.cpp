// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Preferences.h"

#include "platform/Files.h"
#include "platform/JsonBytes.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr qint64 kFileLimit = 64 * 1024 * 1024;

// JSON has no form for these three values, so they are stored as words that decodeDouble turns
// back into numbers.
QJsonValue encodeDouble(double d)
{
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return d;
}

// A number passes as it is. Anything else must be one of the three words; toString() gives an
// empty string for other JSON types, which matches none.
std::optional<double> decodeDouble(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    const QString s = v.toString();
    if (s == u"nan")
        return std::nan("");
    if (s == u"inf")
        return INFINITY;
    if (s == u"-inf")
        return -INFINITY;
    return std::nullopt;
}

// Wraps a value in an object with one member whose name is the type tag: true becomes {"bool":
// true}. The tag lets decode tell the integer 1 from the double 1.0, which JSON alone does not.
// Undefined means the type is not supported.
QJsonValue encode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonObject{{"bool", value.toBool()}};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QJsonObject{{"int", double(value.toLongLong())}};
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonObject{{"double", encodeDouble(value.toDouble())}};
    case QMetaType::QString:
        return QJsonObject{{"string", value.toString()}};
    case QMetaType::QByteArray:
        return QJsonObject{{"data", QString::fromLatin1(value.toByteArray().toBase64())}};
    // Both list types share one tag, so a QStringList comes back as a QVariantList; stringArray
    // turns it into strings again.
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant& item : value.toList()) {
            const QJsonValue e = encode(item);
            // One unsupported item refuses the whole container, so set never stores a list with
            // items missing.
            if (e.isUndefined())
                return QJsonValue::Undefined;
            items.append(e);
        }
        return QJsonObject{{"array", items}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject items;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QJsonValue e = encode(it.value());
            if (e.isUndefined())
                return QJsonValue::Undefined;
            items.insert(it.key(), e);
        }
        return QJsonObject{{"dict", items}};
    }
    default:
        return QJsonValue::Undefined;
    }
}

// Reverses encode. An invalid QVariant stands for any entry that does not have exactly one member
// with a known tag and a matching JSON type, which the getters then report as missing.
QVariant decode(const QJsonValue& entry)
{
    const QJsonObject o = entry.toObject();
    if (o.size() != 1)
        return {};
    const QString tag = o.begin().key();
    const QJsonValue v = o.begin().value();
    if (tag == u"bool" && v.isBool())
        return v.toBool();
    if (tag == u"int" && v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers up to 2^53 are exact in a double, so the cast below loses nothing; 1.5 is
        // refused rather than cut to 1.
        if (d != std::floor(d) || std::abs(d) > 9007199254740992.0)
            return {};
        return QVariant::fromValue<qint64>(qint64(d));
    }
    if (tag == u"double") {
        const auto d = decodeDouble(v);
        return d ? QVariant(*d) : QVariant();
    }
    if (tag == u"string" && v.isString())
        return v.toString();
    if (tag == u"data" && v.isString()) {
        // Strict decoding: the default would skip invalid characters and return altered bytes as
        // if they were good.
        const auto result =
            QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return result ? QVariant(*result) : QVariant();
    }
    if (tag == u"array" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : v.toArray()) {
            QVariant d = decode(item);
            // A single unreadable item makes the whole array unreadable, so load keeps the
            // original aside instead of yielding a shorter list.
            if (!d.isValid())
                return {};
            list.append(d);
        }
        return list;
    }
    if (tag == u"dict" && v.isObject()) {
        QVariantMap map;
        const QJsonObject items = v.toObject();
        for (auto it = items.begin(); it != items.end(); ++it) {
            QVariant d = decode(it.value());
            if (!d.isValid())
                return {};
            map.insert(it.key(), d);
        }
        return map;
    }
    return {};
}

} // namespace

Preferences::Preferences(const QString& filePath, QObject* parent) : QObject(parent), path_(filePath)
{
    // Fires once per batch of changes; store starts it again after the next change.
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(1000);
    connect(&writeTimer_, &QTimer::timeout, this, [this] { flush(); });
    load();
}

Preferences::~Preferences()
{
    // Changes still waiting for the timer would be lost without this.
    flush();
}

void Preferences::load()
{
    // No file yet is a normal start: the store is empty and remains writable.
    if (path_.isEmpty() || !QFileInfo::exists(path_))
        return;
    const auto bytes = Files::readBounded(path_, kFileLimit);
    if (!bytes) {
        // Never overwrite what we could not read.
        writable_ = false;
        qCWarning(lcPlatform) << "Preferences unreadable, not writing to" << path_;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        entries_ = doc.object();
        // Entries of a form we cannot read (a newer version's, a damaged one) read as
        // missing: keep each aside before a later write of its key replaces it.
        static const QRegularExpression asideKey(QStringLiteral("\\.unreadable(\\.[0-9]+)?$"));
        // Works on a copy of the keys because keepUnreadable adds entries to entries_ during the
        // loop. Keys already kept aside are skipped, since they hold unreadable entries themselves
        // and would gain another ".unreadable" copy at every start.
        const QStringList keys = entries_.keys();
        for (const QString& key : keys) {
            if (!asideKey.match(key).hasMatch() && !decode(entries_.value(key)).isValid())
                keepUnreadable(key);
        }
        return;
    }
    // Keep the damaged file beside the new one before anything replaces it.
    QString aside = path_ + QStringLiteral(".unreadable");
    // QFile::copy does not overwrite, so a second damaged file needs a name of its own, made with
    // the current time in seconds.
    if (QFileInfo::exists(aside))
        aside += u'-' + QString::number(QDateTime::currentSecsSinceEpoch());
    // From here entries_ is empty and the next flush replaces the file at path_. Without a copy,
    // writing is therefore switched off for the life of this object.
    if (!QFile::copy(path_, aside)) {
        writable_ = false;
        qCWarning(lcPlatform) << "Preferences damaged and could not be kept aside:" << path_;
        return;
    }
    qCWarning(lcPlatform) << "Preferences damaged; the original is kept as" << aside;
}

QVariant Preferences::object(const QString& key) const
{
    const auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? QVariant() : decode(*it);
}

std::optional<bool> Preferences::boolValue(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<qint64> Preferences::intValue(const QString& key) const
{
    const QVariant v = object(key);
    // decode returns every integer as qint64, so LongLong is the one type to accept; a stored
    // double is not converted, even when it is whole.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return std::nullopt;
}

std::optional<double> Preferences::doubleValue(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    return std::nullopt;
}

std::optional<QString> Preferences::string(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> Preferences::data(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

std::optional<QVariantList> Preferences::array(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    return std::nullopt;
}

std::optional<QVariantMap> Preferences::dictionary(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    return std::nullopt;
}

std::optional<QStringList> Preferences::stringArray(const QString& key) const
{
    // An empty array gives an empty list, while one item that is not a string gives nullopt for
    // the whole array.
    const auto list = array(key);
    if (!list)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& item : *list) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

void Preferences::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const QJsonValue entry = encode(value);
    if (entry.isUndefined()) {
        qCWarning(lcPlatform) << "Preference of unsupported type not stored:" << key;
        return;
    }
    store(key, entry);
}

void Preferences::remove(const QString& key)
{
    // Without this check, removing an absent key would mark the store dirty and emit changed for
    // nothing.
    if (entries_.contains(key))
        store(key, QJsonValue::Undefined);
}

QString Preferences::keepUnreadable(const QString& key)
{
    const auto it = entries_.constFind(key);
    if (it == entries_.constEnd())
        return {};
    // Copied out of the iterator because store changes entries_ below.
    const QJsonValue original = *it;
    // The first free name, unless these very bytes are kept already.
    QString aside = key + QStringLiteral(".unreadable");
    // For key "a" the names tried are "a.unreadable", "a.unreadable.2", "a.unreadable.3". The loop
    // stops at a free name or at one that already holds an equal entry, and only the free one is
    // written.
    for (int n = 2; entries_.contains(aside) && entries_.value(aside) != original; ++n)
        aside = key + QStringLiteral(".unreadable.") + QString::number(n);
    if (!entries_.contains(aside))
        store(aside, original);
    if (!reportedKeys_.contains(key)) {
        reportedKeys_.insert(key);
        qCWarning(lcPlatform, "Stored %s could not be read; the original is kept as %s", qUtf8Printable(key),
                  qUtf8Printable(aside));
    }
    return aside;
}

// The one place where entries change after loading: Undefined removes the key, and an equal value
// returns early with no write and no signal.
void Preferences::store(const QString& key, const QJsonValue& entry)
{
    if (entry.isUndefined())
        entries_.remove(key);
    else if (entries_.value(key) == entry)
        return;
    else
        entries_.insert(key, entry);
    dirty_ = true;
    // A running timer is left alone; restarting it would put off the write for as long as changes
    // keep coming.
    if (!path_.isEmpty() && !writeTimer_.isActive())
        writeTimer_.start();
    // Emitted once the entry is in place, so a connected slot that reads the key gets the new
    // value.
    emit changed(key);
}

// dirty_ is cleared only after the write succeeds. After a failure the changes stay in memory, and
// the next store or direct flush tries again.
bool Preferences::flush()
{
    writeTimer_.stop();
    if (!dirty_ || path_.isEmpty())
        return true;
    // load found a file it could neither read nor keep aside, so changes live in memory only.
    if (!writable_)
        return false;
    QString reason;
    if (!Files::makePrivateFolder(QFileInfo(path_).absolutePath(), &reason) ||
        !Files::writePrivateFile(path_, JsonBytes::write(QJsonDocument(entries_), QJsonDocument::Indented),
                                 &reason)) {
        writeFailed(reason);
        return false;
    }
    if (failing_)
        qCInfo(lcPlatform, "Preferences written to %s again", qUtf8Printable(path_));
    failing_ = false;
    dirty_ = false;
    return true;
}

void Preferences::writeFailed(const QString& reason)
{
    // Once per run of failures: a drag retries every second.
    if (failing_)
        return;
    // Stays set until a flush succeeds, which then logs the recovery.
    failing_ = true;
    qCWarning(lcPlatform, "Preferences could not be written to %s: %s", qUtf8Printable(path_),
              qUtf8Printable(reason));
}
