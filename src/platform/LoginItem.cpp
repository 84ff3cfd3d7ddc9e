// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LoginItem.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Starts the program at login through a desktop entry in the autostart folder. The file is the
// only record: status() reads it anew on each call, registerItem() replaces it and
// unregisterItem() removes it. The constructor settles the path and the executable that these
// share, with configHome() as the folder when the caller names none. entryText() builds the
// contents, with execArgument() encoding the executable for the Exec line.
QString configHome()
{
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QStringLiteral("/.config");
}

// The value of a key in the [Desktop Entry] group, as written (escapes left in).
QString entryValue(const QByteArray& text, const QString& key)
{
    // Keys before the first header or in another group, such as a desktop action, do not count.
    bool inEntry = false;
    QString value;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The whole key is compared, so Name does not match Name[zh_CN]. "Hidden = true" gives
        // "true", a line that starts with "=" is skipped, and the last of several equal keys wins.
        if (equals > 0 && line.left(equals).trimmed() == key)
            value = line.mid(equals + 1).trimmed();
    }
    return value;
}

} // namespace

// The link /proc/self/exe is resolved here, because written into the entry it would mean whichever
// process opens it at login.
LoginItem::LoginItem(const QString& applicationId, const QString& executable, const QString& configFolder)
    : id(applicationId), path((configFolder.isEmpty() ? configHome() : configFolder) +
                              QStringLiteral("/autostart/") + applicationId + QStringLiteral(".desktop")),
      executable(executable.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()
                                      : executable)
{
}

LoginItem::Status LoginItem::status() const
{
    // The entry is small; anything far larger is not ours and is read as far as needed.
    const std::optional<QByteArray> text = Files::readBounded(path, 1024 * 1024);
    // A missing or unreadable file and one above the size limit all give no text and count as not
    // registered.
    if (!text)
        return Status::notRegistered;
    // Hidden=true is how an autostart entry is switched off while its file stays. Only this key is
    // looked at; without it the entry counts as enabled.
    return entryValue(*text, QStringLiteral("Hidden")) == QStringLiteral("true") ? Status::notRegistered
                                                                                 : Status::enabled;
}

bool LoginItem::registerItem(QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // The old entry is replaced as a whole at commit(), so registering also drops a Hidden=true
    // that was in it, and a failed write leaves the old entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText(id, executable)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool LoginItem::unregisterItem(QString* error)
{
    QFile file(path);
    // An entry that is already gone counts as success, so the call can be repeated.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// The id doubles as the icon name. Both values go into one arg() call, which fills the places in a
// single pass; chained calls could replace a "%1" that came in with the first value.
QByteArray LoginItem::entryText(const QString& applicationId, const QString& executable)
{
    // The values of resources/desktop/<id>.desktop, the installed entry.
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Mewlin\n"
                                  "Name[zh_CN]=Mewlin 桌面猫\n"
                                  "Comment=A cat companion that lives along the bottom of the screen\n"
                                  "Comment[zh_CN]=住在屏幕底边的猫咪伙伴\n"
                                  "Icon=%1\n"
                                  "Exec=%2\n"
                                  "Terminal=false\n"
                                  "StartupWMClass=mewlin\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(applicationId, execArgument(executable));
    return text.toUtf8();
}

// Encodes one argument in two layers, first the quoting of the Exec key, then the escapes of
// string values. A reader undoes them in the opposite order, so the layers must not be swapped or
// merged.
QString LoginItem::execArgument(const QString& argument)
{
    // Quoting: an argument with a reserved character goes in double quotes, inside which `"`, `` ` ``, `$`
    // and `\` take a backslash. A literal percent sign is doubled (field codes).
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted too; without the quotes it would vanish from the command.
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString quoted;
    if (quote)
        quoted += QLatin1Char('"');
    // For example, /opt/my cat/100% becomes "/opt/my cat/100%%" with its quotes: the space asks
    // for them, and the percent sign is doubled whether quoted or not.
    for (QChar c : argument) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                      c == QLatin1Char('\\')))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    if (quote)
        quoted += QLatin1Char('"');

    // Then the escapes of every string value.
    QString value;
    // Backslashes added by the quoting are doubled here as well: a dollar sign became \$ above and
    // ends as \\$, and one literal backslash ends as four.
    for (QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}
