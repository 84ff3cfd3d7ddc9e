// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's idle gesture on the real engine: the stand-in page answers with the gesture's length and
// the routine keeps the cat busy that long.
#include "app/hub/MewlinController.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/page/PetPage.h"
#include "society/IdleRoutine.h"
#include "support/GuiDesktop.h"

#include <QtTest>

class TestGuiIdleRoutine : public QObject {
    Q_OBJECT
private slots:
    void gestureLength();
};

void TestGuiIdleRoutine::gestureLength()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    const QUuid& id = DeskCatProfile::primaryID;
    IdleRoutine& routine = c.routine();

    // The first gesture comes 4 to 7 s after the cat entered the routine.
    QTRY_VERIFY_WITH_TIMEOUT(routine.lastIdleAction(id).has_value(), 20000);
    const double answered = desktop.clock.uptime();
    const auto end = routine.idleActionEnd(id);
    QVERIFY(end);
    QVERIFY2(*end > answered, qPrintable(QString::number(*end - answered)));
    QVERIFY(!routine.available(id, false, true));
    QVERIFY(*routine.nextIdleAction(id) > *end);
    QTRY_VERIFY_WITH_TIMEOUT(
        receivedCalls(c.primaryCat().page().view()).contains(QStringLiteral("idleAction")), 5000);
}

QTEST_MAIN(TestGuiIdleRoutine)
#include "tst_gui_idleroutine.moc"
