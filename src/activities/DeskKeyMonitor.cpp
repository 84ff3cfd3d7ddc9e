// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/DeskKeyMonitor.h"

#include "platform/SecureInput.h"
#include "platform/Workspace.h"

#include <QPointer>

DeskKeyMonitor::DeskKeyMonitor(GlobalInput* input, const SecureInput* secure, QObject* parent)
    : QObject(parent), input(input), secure(secure)
{
}

bool DeskKeyMonitor::start()
{
    if (isRunning())
        return true;
    stop();
    if (!input)
        return false;
    QPointer<DeskKeyMonitor> self(this);
    monitor = input->addKeyMonitor(
        [self](int code, bool pressed) {
            if (self)
                self->key(code, pressed);
        },
        [self] {
            if (self)
                self->seed();
        });
    if (!monitor)
        return false;
    seed();
    return true;
}

void DeskKeyMonitor::stop()
{
    monitor.reset();
    held.clear();
}

bool DeskKeyMonitor::isRunning() const
{
    return monitor && input->connected();
}

bool DeskKeyMonitor::secureInputEnabled() const
{
    return secure && secure->secureInputEnabled();
}

void DeskKeyMonitor::seed()
{
    held.seed(input->keysDown());
}

void DeskKeyMonitor::key(int code, bool pressed)
{
    if (!pressed) {
        held.release(code);
        return;
    }
    const auto name = held.press(code);
    if (name && onKey && !secureInputEnabled())
        onKey(*name);
}
