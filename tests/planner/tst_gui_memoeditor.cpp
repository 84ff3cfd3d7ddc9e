// SPDX-License-Identifier: GPL-3.0-or-later
// The memo editor in its own window on a real X server, over a real store: typed text and a bold switched
// with the keyboard reach "Memos.json" and are undone again, and pasted HTML brings no request.
#include "planner/model/DeskMemoRtf.h"
#include "planner/model/DeskMemos.h"
#include "planner/views/DeskMemoDraft.h"
#include "support/GuiDesktop.h"
#include "support/QmlHarness.h"
#include "support/Screenshots.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

class TestGuiMemoEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedBoldIsStoredAndUndone();
    void pastedHtmlMakesNoRequest();

private:
    QImage screen();
    // The box of the first line's characters [from, to) on the screen.
    QRect box(int from, int to);
    std::optional<DeskMemoBody> stored();

    // Each of these uses the ones above it: the draft is attached to the store by pointer, and the
    // loaded editor holds the draft. cleanup() therefore resets them from the last to the first.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DeskMemos> store;
    std::unique_ptr<DeskMemoDraft> draft;
    std::unique_ptr<QmlHarness> harness;
};

void TestGuiMemoEditor::init()
{
    dir = std::make_unique<QTemporaryDir>();
    store = std::make_unique<DeskMemos>(dir->filePath("Memos.json"));
    draft = std::make_unique<DeskMemoDraft>();
    draft->attach(store.get());
    harness = std::make_unique<QmlHarness>();
    QVERIFY(harness->load(QByteArray("import Mewlin\nDeskMemoEditorHost {}"), QSize(520, 420)));
    harness->root()->setProperty("draft", QVariant::fromValue(draft.get()));
    harness->view().setTitle("备忘录");
    harness->view().requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&harness->view()));
    harness->settle();
    // Into the body with the pointer.
    QQuickItem* area = harness->item("memoBody");
    QVERIFY(area);
    // The click gives the body the keyboard focus that the xdotool keys in the tests depend on. It
    // also leaves the pointer inside the body.
    const QPoint inside = area->mapToGlobal(QPointF(60, 20)).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"}));
    QTRY_VERIFY(area->hasActiveFocus());
}

void TestGuiMemoEditor::cleanup()
{
    harness.reset();
    draft.reset();
    store.reset();
    dir.reset();
}

// Takes the whole root window, so a pixel's place in the image is its global position and box()
// can index it directly. The pause gives the drawn frame time to reach the screen. The image is
// null when no picture could be read.
QImage TestGuiMemoEditor::screen()
{
    harness->settle();
    QTest::qWait(50);
    const QString file = dir->filePath("screen.png");
    QProcess::execute("import", {"-window", "root", file});
    return QImage(file);
}

QRect TestGuiMemoEditor::box(int from, int to)
{
    // positionToRectangle() gives the caret's rectangle before a character, so the left edge at
    // `to` is where the character before it ends. For "hello world", 0 and 5 enclose "hello". Both
    // positions must be on one line.
    QQuickItem* area = harness->item("memoBody");
    QRectF first, last;
    QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, from));
    QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, last), Q_ARG(int, to));
    const QPoint topLeft = area->mapToGlobal(first.topLeft()).toPoint();
    const QPoint bottomRight = area->mapToGlobal(QPointF(last.left(), last.bottom())).toPoint();
    return QRect(topLeft, bottomRight);
}

// Reads the file and not the store, so a match proves the text was written. A missing file,
// undecodable data, an empty list or a first memo without rich text gives nullopt, which lets
// callers poll until the save has happened.
std::optional<DeskMemoBody> TestGuiMemoEditor::stored()
{
    QFile file(dir->filePath("Memos.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QList<DeskMemo>> memos = DeskMemo::decode(file.readAll());
    if (!memos || memos->isEmpty() || !memos->first().richText)
        return std::nullopt;
    return DeskMemoRtf::read(*memos->first().richText);
}

namespace {

int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    // QRect's right and bottom are inclusive, hence <=. Each comparison adds 0 or 1: a grey of 100
    // counts, one of 128 does not. The area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 110;
    return dark;
}

} // namespace

void TestGuiMemoEditor::typedBoldIsStoredAndUndone()
{
    QVERIFY(xdotool({"type", "--delay", "30", "hello world"}));
    // The caret stands after the typed text, so shift+Home selects the whole line and the bold
    // covers all eleven characters.
    QVERIFY(xdotool({"key", "shift+Home", "ctrl+b"}));
    DeskMemoBody bold;
    bold.append("hello world", DeskMemoMark::bold);
    QTRY_COMPARE_WITH_TIMEOUT(stored(), std::optional(bold), 10000);
    QCOMPARE(store->entries().first().text, QString("hello world"));
    // End drops the selection, whose highlight would otherwise be in the picture and disturb the
    // ink count.
    QVERIFY(xdotool({"key", "End"}));
    const QImage before = screen();
    QVERIFY(!before.isNull());
    saveScreenshot(before, "memo-bold.png");

    // One undo has to take back the bold alone and leave the typed words.
    QVERIFY(xdotool({"key", "ctrl+z"}));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), std::optional(DeskMemoBody("hello world")), 10000);
    QVERIFY(xdotool({"key", "End"}));
    const QImage after = screen();
    saveScreenshot(after, "memo-undone.png");

    // The word's box holds more ink while it is bold.
    const QRect word = box(0, 5);
    QVERIFY2(word.width() > 10 && word.height() > 8,
             qPrintable(QString("%1x%2").arg(word.width()).arg(word.height())));
    const int boldInk = darkPixels(before, word);
    const int plainInk = darkPixels(after, word);
    // The margin is 15 percent: with 200 dark pixels in the plain word, the bold one needs at
    // least 231.
    QVERIFY2(boldInk > plainInk * 1.15, qPrintable(QString("%1 against %2").arg(boldInk).arg(plainInk)));
}

void TestGuiMemoEditor::pastedHtmlMakesNoRequest()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int requests = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] { ++requests; });
    const QString image = QString("http://127.0.0.1:%1/cat.png").arg(server.serverPort());

    auto* copied = new QMimeData;
    copied->setHtml(QString("<p>before <b>pasted</b><img src=\"%1\" width=40 height=40></p>").arg(image));
    copied->setText("before pasted");
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(copied, QClipboard::Clipboard);
    QVERIFY(xdotool({"key", "ctrl+v"}));
    QTRY_COMPARE(draft->body().text(), QString("before pasted"));

    // The X selection, with the middle button.
    auto* selected = new QMimeData;
    selected->setHtml(QString("<i>middle</i><img src=\"%1\">").arg(image));
    QGuiApplication::clipboard()->setMimeData(selected, QClipboard::Selection);
    // The pointer still rests in the body from init(). This selection carries HTML without a plain
    // text form, so the word can only come from the HTML.
    QVERIFY(xdotool({"click", "2"}));
    QTRY_VERIFY(draft->body().text().contains("middle"));

    // Laid out and drawn, and still nobody asked the server.
    harness->grab();
    // The counter sees connections handled by the event loop so far; this wait gives a late one
    // another half second to show up.
    QVERIFY(!server.waitForNewConnection(500));
    QCOMPARE(requests, 0);
    // An image embedded in the text would stand there as this character.
    QVERIFY(!draft->body().text().contains(QChar::ObjectReplacementCharacter));
}

QTEST_MAIN(TestGuiMemoEditor)
#include "tst_gui_memoeditor.moc"
