// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <cmath>
#include <optional>

// Enumerations with raw values: each enum provides rawValue(E) and a
// specialisation of allCases<E>() listing its cases in declaration order.
template <typename E> QList<E> allCases();

// The case whose raw value equals `raw` exactly (case-sensitive), or none.
template <typename E, typename Raw> std::optional<E> fromRaw(const Raw& raw)
{
    for (E e : allCases<E>()) {
        if (rawValue(e) == raw)
            return e;
    }
    return std::nullopt;
}

using DeskStringMap = QMap<QString, QString>;

// A UUID as its canonical upper-case string.
inline QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A canonical UUID string (8-4-4-4-12 hexadecimal digits, either case, no braces).
inline std::optional<QUuid> uuidFromString(const QString& text)
{
    if (text.size() != 36 || text.startsWith(u'{'))
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

// Strict reading of one JSON object: a required key must be present with its
// type; an optional key may be missing or null. Any violation marks the reader
// failed, and the caller rejects the whole record.
class DeskJsonReader {
public:
    explicit DeskJsonReader(const QJsonValue& value) : object_(value.toObject()), ok_(value.isObject()) {}

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

    QJsonValue value(const char* key)
    {
        const QJsonValue v = object_.value(QLatin1String(key));
        if (v.isUndefined())
            ok_ = false;
        return v;
    }
    QString string(const char* key)
    {
        const QJsonValue v = value(key);
        if (!v.isString())
            ok_ = false;
        return v.toString();
    }
    double number(const char* key)
    {
        const QJsonValue v = value(key);
        if (!v.isDouble())
            ok_ = false;
        return v.toDouble();
    }
    // A number with an integral value.
    qint64 integer(const char* key)
    {
        const double d = number(key);
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9007199254740992.0) {
            ok_ = false;
            return 0;
        }
        return qint64(d);
    }
    bool boolean(const char* key)
    {
        const QJsonValue v = value(key);
        if (!v.isBool())
            ok_ = false;
        return v.toBool();
    }
    DeskStringMap stringMap(const char* key)
    {
        const auto map = toStringMap(value(key));
        if (!map)
            ok_ = false;
        return map.value_or(DeskStringMap());
    }

    std::optional<QString> optionalString(const char* key)
    {
        const QJsonValue v = present(key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isString())
            ok_ = false;
        return v.toString();
    }
    std::optional<double> optionalNumber(const char* key)
    {
        const QJsonValue v = present(key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isDouble())
            ok_ = false;
        return v.toDouble();
    }
    std::optional<bool> optionalBoolean(const char* key)
    {
        const QJsonValue v = present(key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isBool())
            ok_ = false;
        return v.toBool();
    }
    std::optional<DeskStringMap> optionalStringMap(const char* key)
    {
        const QJsonValue v = present(key);
        if (v.isUndefined())
            return std::nullopt;
        const auto map = toStringMap(v);
        if (!map)
            ok_ = false;
        return map;
    }

    // An object whose every value is a string.
    static std::optional<DeskStringMap> toStringMap(const QJsonValue& value)
    {
        if (!value.isObject())
            return std::nullopt;
        DeskStringMap map;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isString())
                return std::nullopt;
            map.insert(it.key(), it.value().toString());
        }
        return map;
    }

private:
    // Missing and null both read as absent.
    QJsonValue present(const char* key) const
    {
        const QJsonValue v = object_.value(QLatin1String(key));
        return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
    }

    QJsonObject object_;
    bool ok_;
};

inline QJsonObject stringMapJson(const DeskStringMap& map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}
