// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (which the session sends right after SIGTERM when
// it ends), delivered to the event loop. One instance per process.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // False when the signals could not be caught.
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void quitRequested(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};
