// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

struct DeskJsonMember;

// A JSON value of another program's file, read and written without losing what the file holds: a number
// keeps the text it was written with, so integers beyond 2^53 and every spelling of a number survive a
// rewrite unchanged.
struct DeskJsonText {
    enum class Type { Null, Bool, Number, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    // A number's text as written.
    QByteArray number;
    QString string;
    std::vector<DeskJsonText> array;

    static DeskJsonText fromString(const QString& text);
    static DeskJsonText fromNumber(const QByteArray& text);
    static DeskJsonText emptyObject();
    static DeskJsonText emptyArray();

    // Containers nested deeper than this are refused.
    static constexpr int depthLimit = 512;

    // One JSON text (RFC 8259, UTF-8, a byte-order mark allowed before it); none when it is anything else or
    // nested deeper than `depthLimit`. Strings keep every character, U+FEFF included.
    static std::optional<DeskJsonText> parse(const QByteArray& bytes);
    // The same check of the whole text, but an object at the top keeps only its member `only`, so a large
    // file is read without building what is not looked at.
    static std::optional<DeskJsonText> parse(const QByteArray& bytes, const QString& only);
    // Indented by two spaces, keys sorted, "/" not escaped, non-ASCII as UTF-8, no final line feed.
    QByteArray pretty() const;

    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }

    // Members of an object, in the order read; a repeated key keeps its last value in the place of its first.
    const std::vector<DeskJsonMember>& members() const { return object; }
    const DeskJsonText* find(const QString& key) const;
    DeskJsonText* find(const QString& key);
    void insert(const QString& key, DeskJsonText value);
    void remove(const QString& key);

    // The same value; members of objects in any order.
    bool operator==(const DeskJsonText& other) const;

private:
    std::vector<DeskJsonMember> object;
    // Key -> place in `object`, so that large objects read in linear time; small ones are searched.
    QHash<QString, qsizetype> places;
    static constexpr size_t smallObject = 8;
};

struct DeskJsonMember {
    QString key;
    DeskJsonText value;
    bool operator==(const DeskJsonMember&) const = default;
};
