// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/XdgUrlOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Entries that aren't absolute paths are dropped, so "/a:b:/c" gives "/a" and "/c". The fallback
// stands in only for an unset or empty variable; a value holding nothing but relative paths gives
// an empty list.
QStringList searchPath(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList dirs;
    for (const QString& dir : (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts))
        if (dir.startsWith(u'/'))
            dirs.append(dir);
    return dirs;
}

// An unset or relative value counts as missing, and the folder `below` the user's home is used
// instead.
QString homeDir(const char* variable, const QString& below)
{
    const QString value = qEnvironmentVariable(variable);
    return value.startsWith(u'/') ? value : QDir::homePath() + below;
}

// The user's folder comes before the system ones; `handler` relies on this order for precedence.
QStringList configDirs()
{
    return QStringList{homeDir("XDG_CONFIG_HOME", QStringLiteral("/.config"))} +
           searchPath("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
}

QStringList applicationDirs()
{
    QStringList dirs{homeDir("XDG_DATA_HOME", QStringLiteral("/.local/share"))};
    dirs += searchPath("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (QString& dir : dirs)
        dir += QStringLiteral("/applications");
    return dirs;
}

// The groups of a key file, each a map of its keys (no locales, no escapes beyond what we read).
using KeyFile = QHash<QString, QHash<QString, QString>>;

KeyFile readKeyFile(const QString& path)
{
    KeyFile groups;
    QFile file(path);
    // A file above 1 MiB (1 << 20 bytes) or one that can't be opened reads as having no groups, so
    // callers treat it like an empty file.
    if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The first occurrence of a key wins within its group. The split is at the first "=", so a
        // value may hold more of them, and a line without "=" or with nothing before it is
        // skipped.
        if (equals > 0 && !groups[group].contains(line.left(equals).trimmed()))
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

QStringList listValue(const QString& value)
{
    return value.split(u';', Qt::SkipEmptyParts);
}

// Installed desktop files by id (a path below applications/ with "/" as "-"), the first folder winning.
QHash<QString, QString> installedApplications()
{
    QHash<QString, QString> found;
    for (const QString& dir : applicationDirs()) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The + 1 skips the slash after the folder: below "/usr/share/applications",
            // "kde/viewer.desktop" becomes the id "kde-viewer.desktop".
            const QString id = path.mid(dir.size() + 1).replace(u'/', u'-');
            // Folders come in precedence order, so a user's desktop file shadows the system file
            // of the same id, even when the user's copy is marked hidden and `runs` then refuses
            // it.
            if (!found.contains(id))
                found.insert(id, path);
        }
    }
    return found;
}

QStringList mimeappsLists()
{
    QStringList names;
    // "KDE:GNOME" gives "kde-mimeapps.list" and "gnome-mimeapps.list", tried in that order before
    // the plain "mimeapps.list" of the same folder.
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(u':', Qt::SkipEmptyParts))
        names.append(desktop + QStringLiteral("-mimeapps.list"));
    names.append(QStringLiteral("mimeapps.list"));
    QStringList lists;
    for (const QString& dir : configDirs() + applicationDirs())
        for (const QString& name : std::as_const(names))
            lists.append(dir + u'/' + name);
    return lists;
}

} // namespace

// Tries three sources in turn: the default of the mimeapps lists, their added associations, then
// the MIME types that the installed desktop files declare. The disk is read again on each call, so
// a newly installed application is found without a restart.
std::optional<QString> XdgUrlOpener::handler(const QString& scheme)
{
    if (scheme.isEmpty())
        return std::nullopt;
    const QString type = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    const QHash<QString, QString> installed = installedApplications();
    QHash<QString, bool> usable;
    // Gives the path of an id only if it is installed, not hidden and of type Application, a
    // missing Type counting as Application. The verdict is kept in `usable`, so an id named by
    // several lists has its file checked once.
    const auto runs = [&](const QString& id) -> std::optional<QString> {
        const auto path = installed.constFind(id);
        if (path == installed.constEnd())
            return std::nullopt;
        if (!usable.contains(id)) {
            const auto entry = readKeyFile(*path).value(QStringLiteral("Desktop Entry"));
            usable.insert(id, entry.value(QStringLiteral("Hidden")) != u"true" &&
                                  entry.value(QStringLiteral("Type"), QStringLiteral("Application")) ==
                                      u"Application");
        }
        return usable.value(id) ? std::optional<QString>(*path) : std::nullopt;
    };

    // Defaults first, then added associations, each list in precedence order; removals hide the
    // associations of the lists after them.
    QSet<QString> removed;
    QStringList added;
    for (const QString& list : mimeappsLists()) {
        const KeyFile groups = readKeyFile(list);
        // A default that can run ends the search at once. Added ids are only collected here, so a
        // default in a later list still beats an association added in an earlier one.
        for (const QString& id : listValue(groups.value(QStringLiteral("Default Applications")).value(type)))
            if (!removed.contains(id))
                if (auto path = runs(id))
                    return path;
        for (const QString& id : listValue(groups.value(QStringLiteral("Added Associations")).value(type)))
            if (!removed.contains(id))
                added.append(id);
        // Read after the list's own defaults and additions, so a removal affects only the lists
        // that follow and the final search of installed files.
        for (const QString& id : listValue(groups.value(QStringLiteral("Removed Associations")).value(type)))
            removed.insert(id);
    }
    for (const QString& id : std::as_const(added))
        if (auto path = runs(id))
            return path;
    // QHash has no defined order, so among several applications declaring the type none is
    // preferred.
    for (auto it = installed.constBegin(); it != installed.constEnd(); ++it) {
        if (removed.contains(it.key()))
            continue;
        const auto entry = readKeyFile(it.value()).value(QStringLiteral("Desktop Entry"));
        if (listValue(entry.value(QStringLiteral("MimeType"))).contains(type))
            if (auto path = runs(it.key()))
                return path;
    }
    return std::nullopt;
}

// The handler is only a gate; its path is not used, and the desktop services choose what to
// launch. A URL without a scheme is refused, because `handler` finds nothing for an empty one.
bool XdgUrlOpener::open(const QUrl& url)
{
    if (!url.isValid() || !handler(url.scheme()))
        return false;
    return QDesktopServices::openUrl(url);
}
