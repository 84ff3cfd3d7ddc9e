#pragma once

#include "society/model/DeskCornerItem.h"

#include <QObject>

class Panel;

// One item of the pibbin corner with its panel and page. Corner items are not built yet: this stands in,
// has no panel and does nothing.
class DeskPibbinCornerItem : public QObject {
    Q_OBJECT
public:
    explicit DeskPibbinCornerItem(DeskCornerItem kind, QObject* parent = nullptr)
        : QObject(parent), kind(kind)
    {
    }

    const DeskCornerItem kind;

    // None until the items get their windows.
    Panel* panel() const { return nullptr; }
    // Its panel is visible.
    bool isShown() const { return false; }

    void close() {}
    // The item's page follows (true) or stops following (false) the visiting cat.
    void track(bool) {}
    // The plant reacts to a brush on that side.
    void touch(double) {}
};
