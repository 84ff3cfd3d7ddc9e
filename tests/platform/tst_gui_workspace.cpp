// Desktop and window activation as the window manager announces them on the root window.
#include "platform/qt/LinuxWorkspace.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

class TestWorkspaceRoot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rootProperties_data();
    void rootProperties();

private:
    static void setRootProperty(const QString& name, quint32 value);
};

void TestWorkspaceRoot::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        QSKIP("needs xprop");
}

void TestWorkspaceRoot::setRootProperty(const QString& name, quint32 value)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                               {"-root", "-f", name, "32c", "-set", name, QString::number(value)}),
             0);
}

void TestWorkspaceRoot::rootProperties_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("space");  // else application activation
    QTest::newRow("current desktop") << "_NET_CURRENT_DESKTOP" << true;
    QTest::newRow("active window") << "_NET_ACTIVE_WINDOW" << false;
}

void TestWorkspaceRoot::rootProperties()
{
    QFETCH(QString, property);
    QFETCH(bool, space);
    setRootProperty(property, 1);
    LinuxWorkspace workspace;
    QSignalSpy spaces(&workspace, &Workspace::activeSpaceDidChange);
    QSignalSpy activations(&workspace, &Workspace::didActivateApplication);
    QSignalSpy& expected = space ? spaces : activations;
    QSignalSpy& other = space ? activations : spaces;

    setRootProperty(property, 2);
    QTRY_COMPARE(expected.size(), 1);

    // The same value written again is no change; an unrelated property is none either.
    setRootProperty(property, 2);
    setRootProperty(QStringLiteral("_MEWLIN_TEST"), 3);
    setRootProperty(property, 3);
    QTRY_COMPARE(expected.size(), 2);
    QTest::qWait(200);
    QCOMPARE(expected.size(), 2);
    QCOMPARE(other.size(), 0);
}

QTEST_MAIN(TestWorkspaceRoot)
#include "tst_gui_workspace.moc"
