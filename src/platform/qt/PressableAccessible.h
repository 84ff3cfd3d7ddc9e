// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

// A widget offered to assistive technology as a button with the press and show-menu actions, which call
// the widget's `Press` and `ShowMenu` members; its help text is the widget's accessible description.
template <class View, auto Press, auto ShowMenu> class PressableAccessible final : public QAccessibleWidget {
public:
    explicit PressableAccessible(View* view) : QAccessibleWidget(view, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Help)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& name) override
    {
        View* view = static_cast<View*>(widget());
        if (name == pressAction())
            (view->*Press)();
        else if (name == showMenuAction())
            (view->*ShowMenu)();
    }

    // Installs, once, the factory that makes this interface for every widget of class View.
    static void install()
    {
        static const bool installed = [] {
            QAccessible::installFactory(
                [](const QString& className, QObject* object) -> QAccessibleInterface* {
                    if (object && object->isWidgetType() &&
                        className == QLatin1String(View::staticMetaObject.className()))
                        return new PressableAccessible(static_cast<View*>(object));
                    return nullptr;
                });
            return true;
        }();
        Q_UNUSED(installed);
    }
};
