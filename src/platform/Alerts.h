// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// A modal question: a message, an explanation and buttons, the first the default.
struct AlertRequest {
    enum class Style { informational, warning, critical };
    Style style = Style::warning;
    QString messageText;
    QString informativeText;
    QStringList buttons;
    // The button that Escape and closing the alert answer.
    int cancelButton = 0;

    friend bool operator==(const AlertRequest&, const AlertRequest&) = default;
};

// Shows alerts; tests answer them.
class Alerts {
public:
    virtual ~Alerts() = default;
    // Brings the application to the front, runs the alert modally and answers the index of the chosen
    // button (`cancelButton` when it was closed another way).
    virtual int run(const AlertRequest& alert) = 0;
};
