// SPDX-License-Identifier: GPL-3.0-or-later
// Message-box alerts: texts from outside stay plain, and Escape answers the cancel button.
#include "platform/qt/QtAlerts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

// Runs a real message box through QtAlerts and answers it by a key press, then compares the index
// of the chosen button and the text format of the labels. The call blocks until the box is
// answered, so the key is sent from a timer set beforehand.
class TestQtAlerts : public QObject {
    Q_OBJECT
private slots:
    void answer_data();
    void answer();
};

void TestQtAlerts::answer_data()
{
    QTest::addColumn<int>("cancelButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");
    QTest::newRow("return takes the first") << 1 << int(Qt::Key_Return) << 0;
    QTest::newRow("escape takes the cancel button") << 1 << int(Qt::Key_Escape) << 1;
    // With cancelButton 0, Escape gives the same answer as Return.
    QTest::newRow("escape takes the first by default") << 0 << int(Qt::Key_Escape) << 0;
}

void TestQtAlerts::answer()
{
    QFETCH(int, cancelButton);
    QFETCH(int, key);
    QFETCH(int, chosen);

    AlertRequest alert;
    alert.messageText = QStringLiteral("<i>Mewlin</i> 9.0.0 已发布");
    alert.informativeText = QStringLiteral("<a href=\"https://evil.example/\">更快</a><img src=\"x\">");
    alert.buttons = {QStringLiteral("下载安装包"), QStringLiteral("稍后")};
    alert.cancelButton = cancelButton;

    QStringList formats;
    // Fires inside the box's own event loop. Capturing by reference works because run returns
    // before these locals go.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Labels without text, such as one holding an icon, are passed over.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                formats.append(label->textFormat() == Qt::PlainText ? QStringLiteral("plain")
                                                                    : QStringLiteral("rich"));
        }
        QTest::keyClick(box, Qt::Key(key));
    });
    QCOMPARE(QtAlerts().run(alert), chosen);
    // One entry each for messageText and informativeText; an empty list would mean the box was not
    // found.
    QCOMPARE(formats, (QStringList{"plain", "plain"}));
}

QTEST_MAIN(TestQtAlerts)
#include "tst_qtalerts.moc"
