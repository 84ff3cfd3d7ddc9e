// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/views/PetMenuSelection.h"

#include <QJSValue>

// Keeps the current page beside the snapshot view and turns QML's strings into typed pages and
// commands before acting on them. The first snapshot picks the starting page; later ones reach
// only the view, which this object owns as its parent.
PetMenuSelection::PetMenuSelection(const PetMenuState& state, QObject* parent)
    : QObject(parent), page_(initialMenuPage(state)), state_(new PetMenuStateView(state, this))
{
}

void PetMenuSelection::setPage(PetMenuPage page)
{
    // Setting the same page again emits nothing, so a binding that writes the page back cannot
    // loop.
    if (page == page_)
        return;
    page_ = page;
    emit pageChanged();
}

void PetMenuSelection::setPageName(const QString& pageName)
{
    if (const std::optional<PetMenuPage> page = menuPageNamed(pageName))
        setPage(*page);
}

QStringList PetMenuSelection::pages() const
{
    QStringList names;
    for (PetMenuPage page : allCases<PetMenuPage>())
        names.append(name(page));
    return names;
}

QString PetMenuSelection::titleOf(const QString& pageName) const
{
    const std::optional<PetMenuPage> page = menuPageNamed(pageName);
    return page ? rawValue(*page) : QString();
}

void PetMenuSelection::perform(const QString& kind, const QVariant& value)
{
    // Values from QML may arrive wrapped as script values.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    const std::optional<PetMenuCommand> command = petMenuCommand(kind, plain);
    // Calling an empty std::function throws, so a command sent before a handler is set is dropped.
    if (command && perform_)
        perform_(*command);
}

void PetMenuSelection::close()
{
    if (close_)
        close_();
}
