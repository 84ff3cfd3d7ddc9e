#pragma once

#include "planner/views/DeskMemoDraft.h"

#include <QObject>
#include <QString>

#include <optional>

// The editing state of the planner page.
class DeskPlanDraft : public QObject {
    Q_OBJECT
public:
    // The sections the planner page opens on.
    enum class Destination { tasks, thoughts, water, countdowns, memos };

    explicit DeskPlanDraft(QObject* parent = nullptr) : QObject(parent) {}

    DeskMemoDraft* const memo = new DeskMemoDraft(this);

    // The text of the water-interval field.
    QString waterMinutes = QStringLiteral("30");
    // The page's section (to-dos and thoughts share the first) and the destination it was last sent to.
    int section = 0;
    std::optional<Destination> destination;

    // Publishes the section for `to`, then `to` itself, so that an open page moves there.
    void open(Destination to)
    {
        section = to == Destination::tasks || to == Destination::thoughts ? 0 : int(to) - 1;
        emit sectionChanged();
        destination = to;
        emit destinationChanged();
    }

signals:
    void sectionChanged();
    void destinationChanged();
};
