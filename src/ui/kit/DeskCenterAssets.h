// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskToy.h"

#include <QByteArray>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

#include <optional>

// The PNG artwork of the native windows, loaded from the Web resources each
// time it is asked for (no cache). Every failure is a null image, never logged;
// callers fall back on something of their own.
namespace DeskCenterAssets {

// Decoding stops at images that would take more memory than this.
constexpr int kAllocationLimitMB = 32;
// Resource files larger than this are not read.
constexpr qint64 kFileLimit = 16 * 1024 * 1024;

// "<Web>/desktop/native/<name>.png".
QImage image(const QString& name);
// "<Web>/desktop/accessories/<name>.png".
QImage accessoryImage(const QString& name);
// "wand" for the feather, otherwise the toy's raw value.
QImage toyImage(DeskToy toy);
// A control picture of the appearance editor: "desktop/accessories/<name>.png"
// with a name of lower-case letters and hyphens, or a data URL whose text after
// the first comma is strict Base64 of a PNG or JPEG file.
QImage buttonImage(const std::optional<QString>& source);

// The accessory name of a source that is wholly "desktop/accessories/[a-z-]+.png".
std::optional<QString> accessoryName(const QString& source);
// Standard Base64 with padding and nothing outside the alphabet.
std::optional<QByteArray> strictBase64(QStringView text);
// A PNG or JPEG image within the allocation limit; null for anything else.
QImage decode(const QByteArray& bytes);

} // namespace DeskCenterAssets

// "image://center/<kind>/<argument>": native/<name>, accessory/<name>,
// toy/<raw value>, button/<percent-encoded source>; native-or-icon/<name> is
// native/<name>, or the application's icon when the resources lack it.
class DeskCenterImageProvider final : public QQuickImageProvider {
public:
    DeskCenterImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
