// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentNotice.h"
#include "agents/model/DeskAgentReminderLayout.h"
#include "platform/Geometry.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AccessibilitySettings;

// The rows of the unfolded list, one map of the notice each. A new list keeps the rows it shares with the old
// one: only the surplus is removed or added and changed rows are updated in place.
class DeskAgentReminderRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "row"}}; }
    void setRows(const QVariantList& rows);
    const QVariantList& list() const { return rows; }

private:
    QVariantList rows;
};

// The agent reminder card's state: the notices it shows, whether it is shown and unfolded, and its layout.
// The view (DeskAgentReminderView.qml) draws it; frames handed to the view run y down.
class DeskAgentReminderCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY layoutChanged)
    Q_PROPERTY(QRectF frame READ viewFrame NOTIFY layoutChanged)
    Q_PROPERTY(QRectF iconFrame READ iconFrame NOTIFY layoutChanged)
    Q_PROPERTY(QRectF primaryFrame READ primaryFrame NOTIFY layoutChanged)
    Q_PROPERTY(QRectF moreFrame READ moreFrame NOTIFY layoutChanged)
    Q_PROPERTY(QRectF listFrame READ listFrame NOTIFY layoutChanged)
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY layoutChanged)
    Q_PROPERTY(QString moreTitle READ moreTitle NOTIFY layoutChanged)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY layoutChanged)
    Q_PROPERTY(bool listShown READ listShown NOTIFY layoutChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(double rowWidth READ rowWidth NOTIFY layoutChanged)
    Q_PROPERTY(QVariantMap primary READ primary NOTIFY primaryChanged)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString iconStatus READ iconStatus NOTIFY iconChanged)
    Q_PROPERTY(bool flipping READ flipping NOTIFY flippingChanged)
public:
    explicit DeskAgentReminderCard(QObject* parent = nullptr);

    // Reduce Motion stops the hourglass; none leaves it off.
    void setAccessibility(AccessibilitySettings* settings);

    // Replaces the notices (ordered, most important first). Never shows the card.
    void update(const QList<DeskAgentNotice>& notices);
    // Shows the card for the container's `bounds`, within the part `available` on the visible screen.
    void show(const Rect& bounds, const Rect& available);
    void hide();
    Q_INVOKABLE void toggleChoices();
    // A click on the row of the notice with `key`; a stale or disabled row does nothing.
    Q_INVOKABLE void openNotice(const QString& key);
    // The pointer rests on a row with that tooltip ("" when it left).
    Q_INVOKABLE void hover(const QString& tooltip) { emit tooltipRequested(tooltip); }

    // The point (container coordinates, y up) lies on the shown card.
    bool contains(Point point) const { return shown_ && layout_.card.contains(point); }

    const QList<DeskAgentNotice>& notices() const { return notices_; }
    bool shown() const { return shown_; }
    bool expanded() const { return expanded_; }
    const DeskAgentReminderLayout& layout() const { return layout_; }
    // The card's frame in the container, y up.
    Rect frame() const { return layout_.card; }
    // Layouts made so far.
    qint64 layoutCount() const { return layouts; }

    QRectF viewFrame() const;
    QRectF iconFrame() const { return inCard(layout_.icon); }
    QRectF primaryFrame() const { return inCard(layout_.primary); }
    QRectF moreFrame() const { return inCard(layout_.more); }
    QRectF listFrame() const { return inCard(layout_.list); }
    bool moreShown() const { return layout_.moreShown; }
    QString moreTitle() const { return layout_.moreTitle; }
    QString moreLabel() const { return layout_.moreLabel; }
    bool listShown() const { return layout_.listShown; }
    double contentHeight() const { return layout_.contentHeight; }
    double rowWidth() const;
    QVariantMap primary() const { return primary_; }
    QAbstractItemModel* rows() { return &rows_; }
    QString iconStatus() const { return icon_; }
    bool flipping() const { return flipping_; }

    // The user opened a notice.
    std::function<void(const DeskAgentNotice&)> onOpen;

signals:
    void shownChanged();
    void layoutChanged();
    void primaryChanged();
    void iconChanged();
    void flippingChanged();
    // The list's content changed height: show its top rows.
    void scrollToTop();
    void tooltipRequested(const QString& tooltip);

private:
    void layOut();
    void updateChoices();
    void updateHourglassAnimation();
    QRectF inCard(const Rect& r) const;
    static QVariantMap row(const DeskAgentNotice& notice);

    QPointer<AccessibilitySettings> accessibility;
    QList<DeskAgentNotice> notices_;
    Rect bounds_;
    Rect available_;
    bool shown_ = false;
    bool expanded_ = false;
    DeskAgentReminderLayout layout_;
    QVariantMap primary_;
    DeskAgentReminderRows rows_;
    QString icon_;
    bool flipping_ = false;
    qint64 layouts = 0;
};
