// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11CursorArtwork.h"

#include "platform/qt/X11Connection.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <X11/Xcursor/Xcursor.h>

#include <memory>

namespace {

// The X resources of the server (RESOURCE_MANAGER on the first screen's root window).
QString resourceValue(const QString& key)
{
    xcb_connection_t* c = X11Connection::connection();
    const xcb_screen_t* screen = c ? X11Connection::firstScreen(c) : nullptr;
    if (!screen)
        return {};
    // The length is counted in units of four bytes, so 1 << 16 reads up to 256 KiB.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &free);
    // A property that does not exist comes back as a reply with format 0, not as a missing reply.
    if (!reply || reply->format != 8)
        return {};
    const QByteArray text(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    for (const QByteArray& line : text.split('\n')) {
        // A line "Xcursor.size: 24" gives the key "Xcursor.size" and the value "24". Keys must
        // match exactly, so wildcard entries are not found. Lines without a colon, or starting
        // with one, are skipped.
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == key.toLatin1())
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return {};
}

// Whether a theme of that name is installed in one of the cursor library's folders.
bool themeInstalled(const QString& theme)
{
    const QString path = QString::fromLocal8Bit(XcursorLibraryPath());
    for (QString folder : path.split(u':', Qt::SkipEmptyParts)) {
        // mid(1) keeps the slash: "~/.icons" becomes the home folder plus "/.icons".
        if (folder.startsWith(QStringLiteral("~/")))
            folder = QDir::homePath() + folder.mid(1);
        const QDir dir(folder + u'/' + theme);
        // A theme may hold no cursors of its own and inherit them through its index.theme, so
        // either one counts.
        if (dir.exists(QStringLiteral("cursors")) || dir.exists(QStringLiteral("index.theme")))
            return true;
    }
    return false;
}

double pixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1;
}

std::optional<QByteArray> png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

} // namespace

X11CursorArtwork::X11CursorArtwork(QString bundled) : bundled(std::move(bundled)) {}

std::optional<QString> X11CursorArtwork::themeName()
{
    QString theme = qEnvironmentVariable("XCURSOR_THEME");
    if (theme.isEmpty())
        theme = resourceValue(QStringLiteral("Xcursor.theme"));
    return theme.isEmpty() ? std::nullopt : std::optional(theme);
}

// A variable that is missing, not a number, zero or negative gives way to the X resource. `ok` is
// set anew by toInt, so the last line judges the value that was read last.
int X11CursorArtwork::themeSize()
{
    bool ok = false;
    int size = qEnvironmentVariableIntValue("XCURSOR_SIZE", &ok);
    if (!ok || size <= 0)
        size = resourceValue(QStringLiteral("Xcursor.size")).toInt(&ok);
    return ok && size > 0 ? size : 0;
}

std::optional<CursorImage> X11CursorArtwork::arrow() const
{
    const std::optional<QString> theme = themeName();
    if (!theme || !themeInstalled(*theme))
        return bundledArrow();
    // A size of 0 means none is set, and 24 is used.
    const int size = themeSize() > 0 ? themeSize() : 24;
    // The library may pick an image of another size than asked, so the code below uses the image's
    // own width and height.
    std::unique_ptr<XcursorImage, decltype(&XcursorImageDestroy)> image(
        XcursorLibraryLoadImage("left_ptr", theme->toLocal8Bit().constData(), size), &XcursorImageDestroy);
    if (!image || image->width == 0 || image->height == 0)
        return bundledArrow();
    // QImage borrows these pixels without copying them, so `image` must outlive `picture`. Xcursor
    // stores premultiplied ARGB, four bytes a pixel.
    const QImage picture(reinterpret_cast<const uchar*>(image->pixels), int(image->width), int(image->height),
                         int(image->width) * 4, QImage::Format_ARGB32_Premultiplied);
    const auto bytes = png(picture);
    if (!bytes)
        return std::nullopt;
    // The image is in device pixels and the answer in points: at ratio 2, an image 48 pixels wide
    // is 24 points wide, and its hot spot is halved too.
    const double ratio = pixelRatio();
    return CursorImage{*bytes, Size{image->width / ratio, image->height / ratio},
                       Point{image->xhot / ratio, image->yhot / ratio}};
}

std::optional<CursorImage> X11CursorArtwork::bundledArrow() const
{
    QFile file(bundled);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most 1 MiB. Decoding is only a test here; the bytes are passed on as they were
    // read.
    const QByteArray bytes = file.read(1 << 20);
    if (QImage::fromData(bytes, "PNG").isNull())
        return std::nullopt;
    return CursorImage{bytes, Size{24, 24}, Point{4, 2}};
}
