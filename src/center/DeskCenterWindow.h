// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class DeskCenterState;
class QQuickItem;
class QQuickWidget;

// The control center's top-level window with the kit's chrome on X11: frameless, cut to radius 17,
// moved by its header's background, resized at its edges through the window manager, closed by Ctrl+W.
// It holds the center view and the studio's view over the view's stage, shown only while the stage is;
// the control window owns what it shows.
class DeskCenterWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 17;
    static constexpr int headerHeight = 50;
    static constexpr int headerLeadingInset = 80;

    DeskCenterWindow(DeskCenterState* state, QWidget* studio);
    ~DeskCenterWindow() override;

    // The center view's root item; null when it did not load.
    QQuickItem* view() const;
    bool minimised() const { return windowState().testFlag(Qt::WindowMinimized); }
    // Shown, not minimised and exposed (not covered wholly).
    bool onScreen() const;

signals:
    void closing();
    // Moved or resized.
    void frameChanged();
    // Minimised, restored, exposed or covered.
    void presenceChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges edgesAt(const QPoint& point) const;
    void updateExposure();
    void placeStage();
    void watchPopUps();

    // The window may outlive both while it is deleted later.
    QPointer<DeskCenterState> state;
    QQuickWidget* center = nullptr;
    QPointer<QWidget> studio;
    // The center view's pop-up layer, once made.
    QPointer<QQuickItem> overlay;
    bool exposed = false;
};
