// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <optional>

// The typed preference store. Values keep their type (bool, integer, double,
// string, data, array, dictionary) in one JSON file; a value of another type
// than the one asked for reads as missing. Writes are coalesced and atomic.
class Preferences : public QObject {
    Q_OBJECT
public:
    // An empty path keeps everything in memory.
    explicit Preferences(const QString& filePath, QObject* parent = nullptr);
    ~Preferences() override;

    // The stored value, or an invalid QVariant. Integers come back as qint64,
    // arrays as QVariantList, dictionaries as QVariantMap, data as QByteArray.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const { return object(key).isValid(); }

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> intValue(const QString& key) const;
    // An integer is a valid double too.
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QVariantList> array(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    // An array whose every element is a string.
    std::optional<QStringList> stringArray(const QString& key) const;

    // Missing or of another type gives false / 0 / 0.0.
    bool boolean(const QString& key) const { return boolValue(key).value_or(false); }
    qint64 integer(const QString& key) const { return intValue(key).value_or(0); }
    double real(const QString& key) const { return doubleValue(key).value_or(0.0); }

    // Supported: bool, integers, double, QString, QByteArray, QStringList,
    // QVariantList and QVariantMap of these. An invalid value removes the key.
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // A caller could not decode the value under `key`: keep its original under
    // "<key>.unreadable" (a later, different original under "<key>.unreadable.2",
    // …; the same bytes never twice) so that the next write of `key` loses
    // nothing. Logged once per key and run. Gives the name the original is kept
    // under, empty when `key` holds nothing.
    // Entries the store cannot decode itself (a bad type tag, data that is not
    // Base64, …) read as missing and are kept aside this way when the file is read.
    QString keepUnreadable(const QString& key);

    // Writes pending changes now. False when the file could not be written; the
    // reason is logged once per run of failures.
    bool flush();

    QString filePath() const { return path_; }
    // Delay between the first unsaved change and the write.
    void setWriteDelay(int milliseconds) { writeTimer_.setInterval(milliseconds); }

signals:
    void changed(const QString& key);

private:
    void load();
    void store(const QString& key, const QJsonValue& entry);
    void writeFailed(const QString& reason);

    QString path_;
    QJsonObject entries_;
    QTimer writeTimer_;
    bool dirty_ = false;
    bool writable_ = true;
    bool failing_ = false;       // the last write failed (and was logged)
    QSet<QString> reportedKeys_; // unreadable keys logged in this run
};
