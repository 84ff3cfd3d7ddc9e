// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentSource.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// Our hook handlers in one client's configuration file: whether the client is linked, and linking or
// unlinking it in place while everything else in the file is kept.
struct DeskAgentLink {
    // Why a configuration file could not be read or changed.
    struct ConfigError {
        enum class Kind {
            // Not JSON, or an entry of the wrong type.
            Shape,
            // The file changed between the read and the write.
            Changed,
            // Reading, creating the folder or writing failed; `reason` says why.
            Io,
        };
        Kind kind = Kind::Io;
        QString reason;
        // The text shown to the user.
        QString localizedDescription() const;
        bool operator==(const ConfigError&) const = default;
    };

    // The client's configuration file.
    QString file;
    // Absolute path of the running executable, the path the hook commands name.
    QString executable;
    DeskAgentSource source;

    // The largest configuration file read; a larger one is an error and stays as it is.
    static constexpr qint64 configurationLimit = 8 * 1024 * 1024;

    // The link of a client for this process; none when the executable's path is unknown.
    static std::optional<DeskAgentLink> current(const DeskAgentSource& source);

    // Every event of the client's `events` carries one of our handlers for this executable.
    std::variant<bool, ConfigError> isEnabled() const;
    // Installs or removes our handlers for every managed event; writes only when something changed.
    std::optional<ConfigError> setEnabled(bool enabled) const;

    // `setEnabled` in its two steps: the new text made from one read of the file, then its writing, which
    // refuses when the file no longer holds what was read.
    struct Rewrite {
        // The file with symbolic links followed; the text replaces it there and the links stay.
        QString target;
        // What was read; none when the file was missing.
        std::optional<QByteArray> original;
        QByteArray text;
        bool changed = false;
    };
    std::variant<Rewrite, ConfigError> prepare(bool enabled) const;
    std::optional<ConfigError> write(const Rewrite& rewrite) const;
};
