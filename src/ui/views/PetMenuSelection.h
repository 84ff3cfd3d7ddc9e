// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/model/PetMenuState.h"
#include "ui/views/PetMenuStateView.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

// What the context menu shows: the page and the latest snapshot. Views send commands through `perform`
// and close the menu through `close`; the menu sets both handlers.
class PetMenuSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The selection belongs to the menu.")
    // The page by case name: "toys", "keyboard", "actions", "focus" or "settings".
    Q_PROPERTY(QString page READ pageName WRITE setPageName NOTIFY pageChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)
    // The pages in tab order, by case name.
    Q_PROPERTY(QStringList pages READ pages CONSTANT)
    Q_PROPERTY(PetMenuStateView* state READ stateView CONSTANT)
public:
    explicit PetMenuSelection(const PetMenuState& state, QObject* parent = nullptr);

    PetMenuPage page() const { return page_; }
    void setPage(PetMenuPage page);
    QString pageName() const { return name(page_); }
    // An unknown name changes nothing.
    void setPageName(const QString& pageName);
    QString pageTitle() const { return rawValue(page_); }
    QStringList pages() const;

    PetMenuStateView* stateView() const { return state_; }
    const PetMenuState& state() const { return state_->state(); }
    // Replaces the snapshot when it differs; the page stays.
    void updateState(const PetMenuState& state) { state_->setState(state); }

    void setPerformHandler(std::function<void(const PetMenuCommand&)> handler)
    {
        perform_ = std::move(handler);
    }
    void setCloseHandler(std::function<void()> handler) { close_ = std::move(handler); }

    // The title of a page by case name, empty for an unknown one.
    Q_INVOKABLE QString titleOf(const QString& pageName) const;
    // Sends the command of `kind` and `value` (see petMenuCommand); input that names no command does nothing.
    Q_INVOKABLE void perform(const QString& kind, const QVariant& value = QVariant());
    Q_INVOKABLE void close();

signals:
    void pageChanged();

private:
    PetMenuPage page_;
    PetMenuStateView* state_;
    std::function<void(const PetMenuCommand&)> perform_;
    std::function<void()> close_;
};
