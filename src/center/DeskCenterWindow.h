#pragma once

#include <QWidget>

class DeskCenterState;
class QQuickWidget;

// The control center's top-level window with the kit's chrome on X11: frameless, cut to radius 17,
// moved by its header's background, resized at its edges through the window manager, closed by Ctrl+W.
// It holds the header view and the studio view below it; the control window owns what it shows.
class DeskCenterWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 17;
    static constexpr int headerHeight = 50;
    static constexpr int headerLeadingInset = 80;

    DeskCenterWindow(DeskCenterState* state, QWidget* studio);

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

    QQuickWidget* header = nullptr;
    bool exposed = false;
};
