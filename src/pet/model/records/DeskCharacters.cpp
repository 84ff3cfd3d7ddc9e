// SPDX-License-Identifier: GPL-3.0-or-later
// Apart from the records, so that a user of it alone (the hook handler) links nothing else.
#include "pet/model/records/DeskCatRecords.h"

#include <QTextBoundaryFinder>

QString firstCharacters(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count == limit)
            return text.left(finder.position());
    }
    return text;
}
