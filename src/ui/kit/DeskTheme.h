// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// Colours, fonts and window glass of every themed window. Each colour is a
// light/dark pair of 0xRRGGBB values resolved for the current appearance; the
// QML singleton `DeskTheme` (DeskTheme.qml) is this type with `darkAppearance`
// bound to the desktop's setting, so bound colours follow a switch live.
class DeskTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeskThemeBase)
    Q_PROPERTY(bool darkAppearance READ darkAppearance WRITE setDarkAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlTint READ controlTint NOTIFY appearanceChanged)
    Q_PROPERTY(QColor selectionInk READ selectionInk NOTIFY appearanceChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY appearanceChanged)
    Q_PROPERTY(QColor background READ background NOTIFY appearanceChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY appearanceChanged)
    Q_PROPERTY(QColor fieldSurface READ fieldSurface NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlFill READ controlFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor selectedFill READ selectedFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor selectionHover READ selectionHover NOTIFY appearanceChanged)
    Q_PROPERTY(QColor selectionStroke READ selectionStroke NOTIFY appearanceChanged)
    Q_PROPERTY(QColor stroke READ stroke NOTIFY appearanceChanged)
    Q_PROPERTY(QColor swatchStroke READ swatchStroke NOTIFY appearanceChanged)
    Q_PROPERTY(QColor label READ label NOTIFY appearanceChanged)
    Q_PROPERTY(QFont windowTitle READ windowTitle CONSTANT)
    Q_PROPERTY(QFont pageTitle READ pageTitle CONSTANT)
    Q_PROPERTY(QFont sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
public:
    enum class Role {
        accent,
        controlTint,
        selectionInk,
        danger,
        background,
        surface,
        fieldSurface,
        controlFill,
        selectedFill,
        selectionHover,
        selectionStroke,
        stroke,
        swatchStroke,
        label,
    };
    struct Pair {
        quint32 light;
        quint32 dark;
    };

    // Blur materials of the platform. X11 has no blur behind windows: each
    // stands for a translucent `surface` fill (DeskControlStyle::materialOpacity).
    enum Material { UltraThin, Thin, Regular, Thick, Menu, Popover, HudWindow };
    Q_ENUM(Material)

    explicit DeskTheme(QObject* parent = nullptr);

    // The value of `light` or `dark` (0xRRGGBB, top byte ignored), opaque.
    static QColor color(quint32 light, quint32 dark, bool darkAppearance);
    static Pair pair(Role role);
    static QColor color(Role role, bool darkAppearance);
    Q_INVOKABLE QColor resolve(quint32 light, quint32 dark, bool darkAppearance) const
    {
        return color(light, dark, darkAppearance);
    }

    bool darkAppearance() const { return dark_; }
    void setDarkAppearance(bool dark);

    QColor accent() const { return color(Role::accent, dark_); }
    QColor controlTint() const { return color(Role::controlTint, dark_); }
    QColor selectionInk() const { return color(Role::selectionInk, dark_); }
    QColor danger() const { return color(Role::danger, dark_); }
    QColor background() const { return color(Role::background, dark_); }
    QColor surface() const { return color(Role::surface, dark_); }
    QColor fieldSurface() const { return color(Role::fieldSurface, dark_); }
    QColor controlFill() const { return color(Role::controlFill, dark_); }
    QColor selectedFill() const { return color(Role::selectedFill, dark_); }
    QColor selectionHover() const { return color(Role::selectionHover, dark_); }
    QColor selectionStroke() const { return color(Role::selectionStroke, dark_); }
    QColor stroke() const { return color(Role::stroke, dark_); }
    QColor swatchStroke() const { return color(Role::swatchStroke, dark_); }
    QColor label() const { return color(Role::label, dark_); }

    static QFont windowTitle();
    static QFont pageTitle();
    static QFont sectionTitle();
    static QFont body();
    static QFont caption();

    // Prepares a window for a full-size themed content view: no title bar,
    // moved by dragging its background, and where a compositor runs
    // (`composited`, which the desktop asks the platform) a transparent
    // background with an ARGB visual. Rounded corners (`cornerRadius` > 0) need
    // the compositor; without one the window is cut to the rounded shape
    // instead. A window that is not `movable` stays where it is put.
    static void configure(QQuickWindow* window, qreal cornerRadius = 0, bool movable = true,
                          bool composited = false);

    // A new backdrop item (`DeskMaterial`) with that frame, material and radius,
    // made in `engine`. Null when the component cannot be made.
    static QQuickItem* materialBackdrop(QQmlEngine* engine, const QRectF& frame, Material material,
                                        qreal cornerRadius);
    // Wraps `host` in a backdrop at (0, 0) of the host's size; the host fills
    // the backdrop from then on. The caller installs the returned backdrop.
    static QQuickItem* materialContainer(QQuickItem* host, Material material, qreal cornerRadius = 0);

signals:
    void appearanceChanged();

private:
    bool dark_ = false;
};
