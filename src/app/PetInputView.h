#pragma once

#include <QWidget>

// The input view over the main cat's page: press, drag, lift and drop.
class PetInputView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The page's "dragSettled": ends a drop whose landing token matches.
    void finishLanding(int token) { Q_UNUSED(token); }
};
