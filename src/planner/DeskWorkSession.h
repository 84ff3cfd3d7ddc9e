#pragma once

#include "planner/model/DeskFocus.h"

#include <QObject>
#include <QString>

#include <optional>

// The observable focus session shown by the control center. The controller owns the focus state and
// copies it here.
class DeskWorkSession : public QObject {
    Q_OBJECT
public:
    explicit DeskWorkSession(QObject* parent = nullptr) : QObject(parent) {}

    // What the user is focusing on; empty without a title.
    QString title;
    std::optional<DeskFocus> focus;
};
