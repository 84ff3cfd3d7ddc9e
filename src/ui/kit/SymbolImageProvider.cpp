// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/SymbolImageProvider.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

// Turns a symbol name into a tinted image. A request's id is split into name and query, the name
// is looked up in a table read from the resources, and the SVG found there is drawn as a mask and
// recoloured. An unknown name or an SVG that doesn't load leaves the image transparent at the size
// asked for.
Q_LOGGING_CATEGORY(lcSymbols, MEWLIN_APP_ID ".ui", QtInfoMsg)

namespace {

const QHash<QString, QString>& iconNames()
{
    // Filled on first use and only read afterwards, so lookups from several threads need no lock.
    // If the resource does not open, the table stays empty and each name counts as unknown.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> map;
        QFile file(QStringLiteral(":/symbols/map.json"));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it)
                map.insert(it.key(), it.value().toString());
        }
        return map;
    }();
    return names;
}

// Image providers may be called from the loader thread.
void reportUnknown(const QString& name)
{
    static QMutex mutex;
    static QSet<QString> reported;
    // Held over both the check and the insert, so two threads can't both log the same name.
    QMutexLocker lock(&mutex);
    if (reported.contains(name))
        return;
    reported.insert(name);
    qCWarning(lcSymbols).noquote() << "Unknown symbol" << name;
}

} // namespace

QString SymbolImageProvider::iconPath(const QString& name)
{
    const QString icon = iconNames().value(name);
    return icon.isEmpty() ? QString() : QStringLiteral(":/symbols/%1.svg").arg(icon);
}

QImage SymbolImageProvider::render(const QString& name, const QSize& size, const QColor& tint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString path = iconPath(name);
    if (path.isEmpty()) {
        reportUnknown(name);
        return image;
    }
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 24x12 view box in a 16x16 image scales to 16x8 and is drawn 4 pixels down, which centres
    // it.
    QSizeF fitted = svg.viewBoxF().size().scaled(QSizeF(size), Qt::KeepAspectRatio);
    svg.render(
        &painter,
        QRectF(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted));
    // SourceIn keeps the alpha already painted and replaces the colour, so this has to follow the
    // icon's drawing.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

QImage SymbolImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    // Without a '?', `mark` is -1 and left(-1) gives the whole id.
    const QString name = QUrl::fromPercentEncoding(id.left(mark).toUtf8());
    const QUrlQuery query(mark < 0 ? QString() : id.mid(mark + 1));

    QSize pixels(16, 16);
    bool ok = false;
    const int side = query.queryItemValue(QStringLiteral("size")).toInt(&ok);
    if (ok && side > 0 && side <= 1024)
        pixels = QSize(side, side);
    // A full requested size wins over the query; each side is capped alone, so 2048x512 becomes
    // 1024x512.
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        pixels = requestedSize.boundedTo(QSize(1024, 1024));

    QColor tint(Qt::black);
    const QString tintText = query.queryItemValue(QStringLiteral("tint"), QUrl::FullyDecoded);
    if (!tintText.isEmpty() && QColor::isValidColorName(tintText))
        tint = QColor::fromString(tintText);

    const QImage image = render(name, pixels, tint);
    if (size)
        *size = image.size();
    return image;
}
