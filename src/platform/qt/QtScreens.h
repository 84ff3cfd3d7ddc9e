// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Coordinates.h"
#include "platform/Screens.h"

#include <QHash>

class QScreen;

// Screens of the running Qt GUI application.
class QtScreens final : public Screens {
    Q_OBJECT
public:
    explicit QtScreens(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    Point pointerLocation() const override;

    // The conversion for the current primary screen.
    static Coordinates coordinates();
    ScreenInfo info(QScreen* screen) const;

    // A name-based UUID over the display's identity and connector.
    static QString displayKey(const QString& manufacturer, const QString& model, const QString& serial,
                              const QString& connector);

private:
    void track(QScreen* screen);

    QHash<QScreen*, uint32_t> numbers_;
    uint32_t nextNumber_ = 1;
};
