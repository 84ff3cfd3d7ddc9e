// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// Saves `image` as <build>/screenshots/<name> for a person to look at, and logs where; the path written,
// or empty when it could not be written.
QString saveScreenshot(const QImage& image, const QString& name);

// How many colours every `step`-th pixel of `area` (the whole image when empty) holds.
int colourCount(const QImage& image, QRect area = {}, int step = 3);
