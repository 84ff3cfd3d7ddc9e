// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QQuickImageProvider>
#include <QSet>
#include <QString>

// Draws the platform's system symbols ("pawprint.fill", "xmark", ...) from the
// icons we ship (resources/symbols: map.json names the icon of each symbol).
// "image://symbol/<name>?size=<px>&tint=<colour>": the icon fitted into a
// square of `size` (default 16, or the requested size), filled with `tint`
// (default black). An unknown name draws nothing, and is logged once.
class SymbolImageProvider final : public QQuickImageProvider {
public:
    SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The icon file behind a symbol name, empty when the name is unknown.
    static QString iconPath(const QString& name);
    static QImage render(const QString& name, const QSize& size, const QColor& tint);
};
