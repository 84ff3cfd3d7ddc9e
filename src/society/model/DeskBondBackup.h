// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "society/model/DeskBond.h"

#include <QString>

// Backup files of one cat's bond: the record's JSON form in a file the user picks. The panels that pick
// the path belong to the control center; these functions work on the chosen path.
namespace DeskBondBackup {

// Larger files are refused before they are decoded.
inline constexpr qint64 importLimit = 65536;

enum class Outcome { saved, saveFailed, tooLarge, unreadable, merged };
// The feedback line of an outcome.
QString feedback(Outcome outcome);

// The open panel's message.
QString importMessage();

// "<name>的相处记录.json"; "/" and control characters in the name become "_", leading dots are dropped.
QString proposedFileName(const QString& displayName);

// Writes `bond` to `path` atomically: a failed write leaves an existing file untouched.
Outcome exportBond(const DeskBond& bond, const QString& path);

// Reads one bond from `path`, at most `importLimit` + 1 bytes of it, and merges it into `record`
// (`DeskBond::merge`, milestones not after `now`): `merged`, or `tooLarge` or `unreadable` with `record`
// left as it was.
Outcome importBond(DeskBond& record, const QString& path, const QDateTime& now);

} // namespace DeskBondBackup
