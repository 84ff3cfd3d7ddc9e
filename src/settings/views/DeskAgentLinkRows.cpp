// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/views/DeskAgentLinkRows.h"

namespace {

const QString noLink = QStringLiteral("当前版本无法配置联动。");

} // namespace

DeskAgentLinkRow::DeskAgentLinkRow(const DeskAgentSource& source, Setter set, QObject* parent)
    : QObject(parent), source_(source), set_(std::move(set))
{
    // An empty setter would throw when called, so it is replaced here and `change` can call it
    // unchecked.
    if (!set_)
        set_ = [](const DeskAgentLink& link, bool enabled) { return link.setEnabled(enabled); };
}

void DeskAgentLinkRow::show(bool enabled, const QString& feedback)
{
    // Unchanged values emit nothing, so repeated refreshes don't make bindings reevaluate.
    if (enabled == enabled_ && feedback == feedback_)
        return;
    enabled_ = enabled;
    feedback_ = feedback;
    emit changed();
}

void DeskAgentLinkRow::refresh()
{
    const auto link = DeskAgentLink::current(source_);
    // With no link the row quietly reads as off; only `change`, a direct request, explains it with
    // `noLink`.
    if (!link) {
        show(false, QString());
        return;
    }
    const auto state = link->isEnabled();
    if (const auto* error = std::get_if<DeskAgentLink::ConfigError>(&state))
        show(enabled_, error->localizedDescription());
    else
        show(std::get<bool>(state), QString());
}

void DeskAgentLinkRow::change()
{
    const auto link = DeskAgentLink::current(source_);
    if (!link) {
        show(enabled_, noLink);
        return;
    }
    // Taken from what the row shows, not from the file. If the row shows off but the hooks have
    // since been installed, the wanted state is already there and nothing is toggled back.
    const bool wanted = !enabled_;
    const auto state = link->isEnabled();
    if (const auto* error = std::get_if<DeskAgentLink::ConfigError>(&state)) {
        show(enabled_, error->localizedDescription());
        return;
    }
    if (std::get<bool>(state) == wanted) {
        show(wanted, QString());
        return;
    }
    // A returned error means the write failed, so the row keeps its old state and shows the
    // reason.
    if (const auto error = set_(*link, wanted)) {
        show(enabled_, error->localizedDescription());
        return;
    }
    show(wanted, QString());
}

DeskAgentLinkRows::DeskAgentLinkRows(QObject* parent) : QObject(parent)
{
    // Each row is a child of this object, which therefore deletes it, and the empty setter selects
    // the link's own.
    for (const DeskAgentSource& source : DeskAgentSource::all())
        rows_.append(new DeskAgentLinkRow(source, {}, this));
}
