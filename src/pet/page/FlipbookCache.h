// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// An idle gesture as a cat's page drew it: the pictures worth showing (PNG), when each starts, and the
// frame report the page made while it showed it.
struct Flipbook {
    struct Picture {
        double at = 0; // seconds from the gesture's start
        QPoint offset; // of the picture in the view, in device pixels
        QByteArray png;
        QJsonObject frame;
    };
    double seconds = 0;
    QList<Picture> pictures;
};

// The flipbooks of every cat, one per look and gesture, shared by cats of one look: kept in memory and
// in a folder, each file under the page's version, the page's look key and the gesture. A file that
// does not read back whole under its own key is removed, so the gesture is drawn again.
class FlipbookCache {
public:
    FlipbookCache(QString folder, QString pageVersion);

    // The cache under Files::cacheFolder(), its version from the page's own files.
    static FlipbookCache& shared();

    std::shared_ptr<const Flipbook> find(const QString& look, const QString& gesture);
    void store(const QString& look, const QString& gesture, std::shared_ptr<const Flipbook> book);
    // The still picture of a cat whose page shows what `start` names (its look, size and the like) in a
    // view of `size`: the first picture of its gestures, shown before its page draws.
    std::optional<Flipbook::Picture> findStill(const QString& start, QSize size);
    void storeStill(const QString& start, QSize size, const Flipbook::Picture& picture);
    // The file a flipbook is kept in.
    QString path(const QString& look, const QString& gesture) const;

    static QByteArray encode(const QString& key, const Flipbook& book);
    // None unless `bytes` are a whole flipbook stored under `key` whose pictures decode.
    // `checkPictures` off trusts pictures that decoded before.
    static std::optional<Flipbook> decode(const QByteArray& bytes, const QString& key,
                                          bool checkPictures = true);

private:
    QString key(const QString& look, const QString& gesture) const;
    void keep(const QString& key, const std::shared_ptr<const Flipbook>& book);

    QString folder;
    QString version;
    // Every flipbook a cat still holds, and the latest ones up to a few megabytes: the rest is read again.
    QHash<QString, std::weak_ptr<const Flipbook>> memory;
    QList<std::pair<QString, std::shared_ptr<const Flipbook>>> recent;
    // Files whose pictures decoded, by size.
    QHash<QString, qint64> checked;
};
