// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Serves the "Web" resource folder under orvopet://bundle/.
class PetResources {
public:
    static constexpr const char* scheme = "orvopet";
    static constexpr const char* host = "bundle";

    // Failure codes of the URL error domain.
    enum class Failure { None = 0, UnsupportedURL = -1002, FileDoesNotExist = -1100 };

    struct Response {
        Failure failure = Failure::None;
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers; // in order: type, length, origin
        QByteArray data;

        QByteArray header(const QByteArray& name) const;
    };

    explicit PetResources(const QString& folder);

    // orvopet://bundle/<name>; the name may carry a query.
    static QUrl page(const QString& name);
    // The type for a file name by its extension, compared exactly.
    static QByteArray contentType(const QString& fileName);

    Response serve(const QUrl& url, const QByteArray& method) const;

    QString folder() const { return folder_; }

private:
    QString folder_;
};
