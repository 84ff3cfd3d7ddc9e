// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The rules of the control window that need no window: the studio page's address, what it may
// announce, and where the window goes.
namespace DeskStudioRules {

// "appearance.html?surface=1" among the resources.
constexpr const char* pageName = "appearance.html?surface=1";
// orvopet://bundle/appearance.html?surface=1 exactly: scheme, host, path and the one query item.
bool isStudioUrl(const QUrl& url);
// An announcement of 1 to 180 user-perceived characters.
bool isAnnouncement(const QString& text);
constexpr int announcementLimit = 180;
// The most bytes of a style card's Base64 text.
constexpr qsizetype cardDataLimit = 5999999;

// The preference key the window's frame is kept under.
constexpr const char* frameKey = "NSWindow Frame OrvoDeskCenterCompact";
constexpr Size preferredSize{960, 620};
constexpr Size minimumSize{860, 560};
constexpr double screenInset = 12;

// The frame a new window gets: on the visible frame (none without a screen) inset by 12, at most
// 960 x 620, then at least 860 x 560, centred on the inset rectangle.
Rect centredFrame(const std::optional<Rect>& visibleFrame);
// A saved frame fitted into the visible frame of its screen: at least the minimum, at most the visible
// frame, moved inside it.
Rect fittedFrame(const Rect& saved, const Rect& visibleFrame);
// The stored text of a frame: "x y w h" in screen points; none when it is not four finite numbers with a
// positive size (an eight-number text, the frame followed by its screen's, is read too).
std::optional<Rect> parseFrame(const QString& text);
QString frameText(const Rect& frame);
// The frame of an opening: `centred`, or the stored frame fitted into the visible frame of the screen it
// overlaps most; centred when the stored text is unreadable or on no screen.
Rect restoredFrame(const Rect& centred, const std::optional<QString>& stored, const QList<Rect>& screenFrames,
                   const QList<Rect>& visibleFrames);

} // namespace DeskStudioRules
