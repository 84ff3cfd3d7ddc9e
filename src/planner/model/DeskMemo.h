// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One memo: a title, the plain text of its body and, from the memo editor, the body as RTF.
struct DeskMemo {
    QUuid id;
    // As typed: untrimmed, may be empty.
    QString title;
    QString text;
    // Opaque to the store.
    std::optional<QByteArray> richText;

    struct Summary {
        QString title;
        std::optional<QString> preview;
        bool operator==(const Summary&) const = default;
    };
    // The two lines the memo list shows: the trimmed title (else the first body line, else "无标题") and
    // the next body line.
    Summary summary() const;

    bool operator==(const DeskMemo&) const = default;

    // "Memos.json": a compact array of memos, the rich text in padded Base64.
    static QByteArray encode(const QList<DeskMemo>& memos);
    // The whole list or none: a missing or mistyped key, a bad UUID, bad Base64, text that is not JSON or a
    // root that is not an array rejects the document. Repeated identifiers are the store's to refuse.
    static std::optional<QList<DeskMemo>> decode(const QByteArray& bytes);
};
