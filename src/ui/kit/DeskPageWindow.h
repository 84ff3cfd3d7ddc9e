// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QQuickView>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QQuickItem;

// A plain themed window holding one view of the Mewlin module, made with `properties`; it stands in
// where the control center does not host that view yet.
class DeskPageWindow : public QQuickView {
    Q_OBJECT
public:
    DeskPageWindow(const QString& title, const QUrl& view, const QVariantMap& properties);

    // The view, or null when it did not load.
    QQuickItem* content() const;

signals:
    // The user closed the window.
    void closed();

protected:
    bool event(QEvent* event) override;

private slots:
    void takeBackground();

private:
    QObject* theme_ = nullptr;
};
