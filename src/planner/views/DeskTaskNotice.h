// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanNotice.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The task notice card's content: what the card view (DeskTaskNoticeView.qml) shows of the first notice of
// a pass and of the count, and the actions its buttons send. Texts and the button set are decided here.
class DeskTaskNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QVariantMap tint READ tint NOTIFY changed)
    Q_PROPERTY(bool preview READ preview NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool metadataShown READ metadataShown NOTIFY changed)
    Q_PROPERTY(QString linkHost READ linkHost NOTIFY changed)
    Q_PROPERTY(QString linkAddress READ linkAddress NOTIFY changed)
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY changed)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
public:
    using QObject::QObject;

    // Shows `notice` as the first of `count` notices.
    void setNotice(const DeskPlanNotice& notice, int count, bool preview);

    QString kind() const;
    QString categoryTitle() const { return categoryTitle(notice_.kind); }
    QString symbol() const { return symbol(notice_.kind); }
    // The kind's colour as {"light", "dark"} 0xRRGGBB values.
    QVariantMap tint() const;
    bool preview() const { return preview_; }
    // The time of day the notice fell due ("HH:mm", local time); empty on a preview.
    QString timeText() const;
    QString title() const { return notice_.title; }
    // The row under the title: a to-do, or more than one notice.
    bool metadataShown() const { return notice_.kind == DeskPlanNotice::Kind::item || count_ > 1; }
    // The link's host and whole address; empty when the link is not a web address with a host.
    QString linkHost() const { return link_.host(); }
    QString linkAddress() const { return link_.isEmpty() ? QString() : link_.toString(); }
    bool moreShown() const { return count_ >= 2; }
    QString moreLabel() const;
    // The action row, leading to trailing: {"action", "title", "symbol", "kind"} each.
    QVariantList buttons() const;

    static QString categoryTitle(DeskPlanNotice::Kind kind);
    static QString symbol(DeskPlanNotice::Kind kind);

    // The buttons: each tells the card's owner.
    Q_INVOKABLE void close() { emit closeRequested(); }
    Q_INVOKABLE void showPlan() { emit showPlanRequested(); }
    Q_INVOKABLE void snooze() { emit snoozeRequested(); }
    Q_INVOKABLE void primaryAction() { emit primaryActionRequested(); }
    Q_INVOKABLE void openLink();
    // The pointer entered or left the card.
    Q_INVOKABLE void hover(bool inside) { emit hovered(inside); }

signals:
    void changed();
    void closeRequested();
    void showPlanRequested();
    void snoozeRequested();
    void primaryActionRequested();
    void hovered(bool inside);
    // A web address to open with the system's handler.
    void urlOpenRequested(const QUrl& url);

private:
    DeskPlanNotice notice_;
    int count_ = 1;
    bool preview_ = false;
    QUrl link_;
};
