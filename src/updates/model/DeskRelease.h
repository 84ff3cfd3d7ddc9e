// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// A release the update service reported: its version, the address of its package and its notes.
struct DeskRelease {
    QString version;
    QString url; // as the service wrote it
    QString notes;

    // All three keys are required strings, and `url` must parse as a URL.
    static std::optional<DeskRelease> fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    static std::optional<DeskRelease> fromData(const QByteArray& data);
    QByteArray toData() const;

    friend bool operator==(const DeskRelease&, const DeskRelease&) = default;
};

// -1, 0 or 1: runs of digits compare by their value, other characters one by one (1.10.0 > 1.9.9).
int compareNumeric(const QString& a, const QString& b);

// The raw parts of an absolute URL, as written (RFC 3986, appendix B). A part that is absent is null.
struct DeskUrlParts {
    QString scheme;
    QString userInfo;
    QString host;
    QString port;
    QString path; // percent-decoded
    QString query;
    QString fragment;
    bool hasAuthority = false;

    static DeskUrlParts split(const QString& url);
};

// A release is trusted only when its version is a plain x.y.z newer than `running`, and its address is an
// https file in the downloads folder of the host of `site`, with no port but 443, no user, query or fragment.
bool validRelease(const DeskRelease& release, const QString& running, const QString& site);
