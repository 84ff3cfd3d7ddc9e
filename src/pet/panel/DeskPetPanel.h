// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/Panel.h"

#include <functional>

// The panel of the main cat and of the corner items: a Panel that can take key
// focus only while study mode runs on it, and whose close command then ends the
// study instead of closing the window.
class DeskPetPanel : public Panel {
    Q_OBJECT
public:
    explicit DeskPetPanel(const Size& size, QWidget* parent = nullptr);
    ~DeskPetPanel() override;

    // Set while study mode runs on the panel; asks it to end.
    const std::function<void()>& closeStudy() const { return closeStudy_; }
    void setCloseStudy(std::function<void()> closeStudy);

    // True exactly while `closeStudy` is set.
    bool canBecomeKey() const { return bool(closeStudy_); }

    // The close command: ends the study when one runs, else closes the panel.
    void performClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFocusFlag();
    bool endStudy();

    std::function<void()> closeStudy_;
    bool watchingKeys = false;
};
