// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance library on real files in a temporary folder, driven through the control window's bridge
// on a fake studio view: its limits, the saves and what they apply, damaged files that are never written
// over, a full disk; the look files and style cards through the file dialogs; the voice preview on fake
// players.
#include "center/DeskControlWindow.h"
#include "center/DeskStudioFiles.h"
#include "center/model/DeskLookLibrary.h"
#include "pet/model/records/DeskCatOptions.h"
#include "platform/Preferences.h"
#include "support/FakeSoundPlayback.h"
#include "support/Fakes.h"
#include "ui/kit/DeskKit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Drives a control window's bridge the way the studio page would: JSON messages go in through a
// fake web view, and the scripts the window runs in that view are read back as its answers. The
// rig joins the window to real library, sound and look files in a temporary folder, and to fake
// screens and players. A test lays out the stored files, opens the window so that a view exists,
// posts messages, then compares the answer, the bytes on disk and the looks put on the cat.
// Table-driven tests get their rows from the matching data function, whose columns need these
// types registered.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(QList<DeskCatSkin>)
Q_DECLARE_METATYPE(std::optional<QList<DeskCatSkin>>)

namespace {

// Expected answers are compared letter for letter. The write text covers refused messages,
// unreadable libraries and general write errors. The full text is kept for the library's limits
// and for a disk without room.
const QString writeText = QStringLiteral("无法写入猫咪外观，请检查本地存储。");
const QString fullText = QStringLiteral("我的猫咪存储已满。请导出或移除一份作品。");
const QString studio = QStringLiteral("orvopet://bundle/appearance.html?surface=1");

// Look `n`: id n in 32 hex digits, named, with `pad` bytes of paint.
DeskCatSkin look(int n, qsizetype pad = 0)
{
    // Format, model and surface version together make the look a supported one; a row that raises
    // the version to 2 expects a refusal.
    DeskCatSkin skin;
    skin.format = QStringLiteral("orvo-cat-skin");
    skin.model = QStringLiteral("orvo");
    skin.surfaceVersion = 1;
    // The number is written in hexadecimal and padded with zeros, so look(17) ends in 11 after
    // thirty zeros. Equal numbers give equal ids, which is how a test replaces or deletes a stored
    // look.
    skin.id = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
    // The slash in the name matters to the export test, where the proposed file name must not
    // contain a path separator.
    skin.look = {{QStringLiteral("name"), QStringLiteral("猫/%1").arg(n)}};
    if (pad)
        skin.look.insert(QStringLiteral("paint"), QString(pad, u'p'));
    // Paint is plain ASCII that JSON does not escape, so one more byte of pad makes the encoded
    // look exactly one byte longer. The size rows of the boundaries test rely on that.
    return skin;
}

QList<DeskCatSkin> looks(int from, int count)
{
    // Ids run from `from` up to but not including from + count: looks(0, 16) holds 0 to 15, so
    // look(7) is a stored one and look(99) a new one.
    QList<DeskCatSkin> list;
    for (int n = from; n < from + count; ++n)
        list.append(look(n));
    return list;
}

QJsonObject json(const DeskCatSkin& skin)
{
    return skin.json();
}

QJsonObject upsert(const DeskCatSkin& skin, bool activate = false)
{
    // The message has no "type" yet; tests that post it add "save" first, while handleSave takes
    // it as it is. The activate key is written even when false.
    return {{"intent", "upsert"}, {"skin", json(skin)}, {"activate", activate}};
}

QJsonObject remove(int n)
{
    return {{"intent", "delete"}, {"id", look(n).id}};
}

QByteArray readAll(const QString& path)
{
    // A file that is missing or cannot be opened reads as empty bytes, the same as an empty file,
    // so a test that cares about the difference checks for existence separately.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    // Opening truncates an existing file but does not create folders, so the parent folder has to
    // exist first. The bytes are flushed when the local QFile closes at the return.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray png(int width = 4, int height = 4)
{
    // A real encoded picture is needed because the style card export checks that its data decodes.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The control window over a fake studio view with the real files and sounds of a temporary folder.
struct Rig {
    // The order of these members matters. The paths below are built from this folder, so it comes
    // first, and destruction runs in reverse: the window goes before the files, players, screens
    // and preferences it was given pointers to, and the folder goes last.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("绒栖/猫咪外观.json"));
    QString sounds = dir.filePath(QStringLiteral("sounds"));
    DeskLookLibrary::Writer writer;
    Preferences defaults{QString()};
    FakeScreens screens;
    FakeSoundPlayback playback;
    DeskCatOptions options;
    std::unique_ptr<DeskStudioFiles> files;
    // Plain pointers to the views the window asked for, newest last; the rig does not delete them.
    QList<FakeWebView*> webs;
    std::unique_ptr<DeskControlWindow> center;
    QStringList applied; // the ids of the looks the window's commands put on its cat
    // A test that needs a certain voice sets it here before open(), which hands the profile to the
    // window.
    DeskCatProfile cat = [] {
        DeskCatProfile main;
        main.id = DeskCatProfile::primaryID;
        return main;
    }();

    // `given` stands in for the library's writer, which lets a test fail a write with a chosen
    // error. `at` moves the library elsewhere, while rig.path keeps naming the file in the
    // temporary folder.
    explicit Rig(DeskLookLibrary::Writer given = {}, std::optional<QString> at = std::nullopt)
    {
        screens.list = {makeScreen(1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900))};
        // Husky is left out of this table although it gets a sample file below. The voice rows use
        // that gap to reach the plain rate of 1.0 for a voice without an entry.
        options.voices = {{"orvo", {1}}, {"kitten", {1.12f}}, {"soft", {0.94f}}};
        QDir().mkpath(sounds);
        // Three letters are enough, since the fake players do not need real sound. There is no
        // sample for the clear voice, and the "missing sample" row depends on that.
        for (const char* name : {"orvo", "kitten", "soft", "husky"})
            writeAll(sounds + QStringLiteral("/%1-meow.mp3").arg(QLatin1StringView(name)), "ID3");
        files = std::make_unique<DeskStudioFiles>(DeskLookLibrary(at.value_or(path), std::move(given)),
                                                  playback, sounds, options);
        // The window takes a plain pointer to the files, so they are made first. The view factory
        // captures this rig, which therefore has to stay where it was built.
        center = std::make_unique<DeskControlWindow>(DeskControlWindow::Desk{&defaults, &screens,
                                                                             [this](QObject* parent) {
                                                                                 auto* web =
                                                                                     new FakeWebView(parent);
                                                                                 webs.append(web);
                                                                                 return web;
                                                                             },
                                                                             nullptr, files.get()});
    }
    // Closes the window while its files, players and preferences still exist, before the members
    // start to go. The window may be null, as when a test never opened it.
    ~Rig()
    {
        if (QWidget* window = center->window())
            window->close();
    }

    void open(DeskCenterPage page = DeskCenterPage::outfit)
    {
        // Set before the show so that no command of the window is missed. Commands other than
        // ApplySkin are ignored, which leaves `applied` as the ids in the order they were put on
        // the cat.
        center->performPet = [this](const PetMenuCommand& command) {
            if (const auto* apply = std::get_if<PetCommand::ApplySkin>(&command))
                applied.append(apply->skin.id);
        };
        center->show(cat, page, nullptr, nullptr, nullptr);
    }
    // Needs a view to have been made, since last() must not be called on an empty list. Tests
    // therefore call open() before they post.
    FakeWebView* web() const { return webs.last(); }
    void post(const QJsonObject& body) { web()->post(body); }
    QList<QJsonObject> sent() const
    {
        // Messages to the page are calls of this function with one JSON object. From
        // window.orvoSurfaceHost?.({"type":"status"}) the head is cut, then the closing bracket,
        // and {"type":"status"} is parsed. Scripts that begin otherwise are skipped, and an
        // argument that does not parse becomes an empty object.
        static const QString head = QStringLiteral("window.orvoSurfaceHost?.(");
        QList<QJsonObject> messages;
        for (const QString& script : web()->scripts) {
            if (script.startsWith(head))
                messages.append(
                    QJsonDocument::fromJson(script.mid(head.size()).chopped(1).toUtf8()).object());
        }
        return messages;
    }
    QJsonObject last(const QString& type) const
    {
        // Searches from the newest message back. Without a match the object is empty and
        // lastValue() is undefined. Older answers stay in the view's script list, so a test that
        // expects the same text twice clears that list in between.
        const QList<QJsonObject> messages = sent();
        for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
            if (it->value("type") == type)
                return *it;
        }
        return {};
    }
    QJsonValue lastValue(const QString& type) const { return last(type).value("value"); }
    void store(const QList<DeskCatSkin>& list)
    {
        // The library lies in a subfolder that the rig does not create by itself. The method
        // returns void because a failing QVERIFY returns without a value.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(writeAll(path, DeskLookLibrary::encode(list)));
    }
    QStringList storedIds() const
    {
        // Parses the file directly instead of through the library, so the count and order are
        // those on disk. A missing or unparsable file gives an empty list.
        QStringList ids;
        for (const QJsonValue& entry : QJsonDocument::fromJson(readAll(path)).array())
            ids.append(entry["id"].toString());
        return ids;
    }
};

} // namespace

// Qt Test runs these slots in the order declared, initTestCase first, and calls a test once per
// row of the slot with the same name and _data.
class TestStudioFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void boundaries_data();
    void boundaries();
    void saves_data();
    void saves();
    void damagedLibrary_data();
    void damagedLibrary();
    void fullDisk_data();
    void fullDisk();
    void noDataFolder();
    void imports_data();
    void imports();
    void dialogs();
    void voice_data();
    void voice();
    void voiceLifetime();

private:
    // A member of the test object, so it outlives the rigs, which are made and dropped within
    // single tests.
    QObject engineKeeper_;
};

void TestStudioFiles::initTestCase()
{
    // The control window's view is made on the desktop's shared engine, which lives while a view keeps
    // it: one keeper for the run, not one engine a control window.
    QVERIFY(DeskKit::engine(nullptr));
    DeskKit::keep(&engineKeeper_);
}

// The library's limits: a write grows past 16 looks or 24,000,000 bytes only as "full"; a library that
// already holds more can still shrink and replace.
void TestStudioFiles::boundaries_data()
{
    QTest::addColumn<QList<DeskCatSkin>>("stored");
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QString>("answer"); // empty: true
    QTest::addColumn<int>("countAfter");

    // The limit applies to the count after the save. 15 + 1 = 16 is still allowed and 16 + 1 is
    // not, while look(7) takes the place of its stored copy and leaves 16.
    QTest::newRow("15, a new one") << looks(0, 15) << upsert(look(99)) << QString() << 16;
    QTest::newRow("16, a new one") << looks(0, 16) << upsert(look(99)) << fullText << 16;
    QTest::newRow("16, a stored one") << looks(0, 16) << upsert(look(7)) << QString() << 16;
    // 18 - 1 = 17 is still above 16, yet it is written because the library shrinks. Refusing it
    // would leave an oversized library with no way back under the limit.
    QTest::newRow("stuck 18, a delete") << looks(0, 18) << remove(3) << QString() << 17;
    QTest::newRow("stuck 18, a new one") << looks(0, 18) << upsert(look(99)) << fullText << 18;
    QTest::newRow("stuck 18, a stored one") << looks(0, 18) << upsert(look(17)) << QString() << 18;

    // Nine large looks and a tenth that brings the file to 24,000,000 bytes, then to one more.
    QList<DeskCatSkin> large;
    // The nine stored looks stay well below the file limit on their own, so the tenth decides the
    // outcome.
    for (int n = 0; n < 9; ++n)
        large.append(look(n, 2'390'000));
    QList<DeskCatSkin> all = large;
    // The trial list holds the very look that will be saved, so the two digits in its name are
    // already counted.
    all.prepend(look(50, 2'390'000));
    // The bytes still missing from 24,000,000 are all added to the tenth look's paint. If the
    // trial list encoded to 23,902,000 bytes, for instance, 98,000 would be missing and the pad
    // would be 2,488,000.
    const qsizetype pad = 2'390'000 + (24'000'000 - DeskLookLibrary::encode(all).size());
    // The upper bound keeps this look below the 3,200,000 bytes allowed for a single skin, so that
    // the rows test the limit of the whole file.
    QVERIFY(pad > 0 && pad <= 2'500'000);
    QTest::newRow("24,000,000 bytes") << large << upsert(look(50, pad)) << QString() << 10;
    QTest::newRow("24,000,001 bytes") << large << upsert(look(50, pad + 1)) << fullText << 9;
}

// Posts one save against a prepared library and compares the answer with the number of looks left
// on disk.
void TestStudioFiles::boundaries()
{
    QFETCH(QList<DeskCatSkin>, stored);
    QFETCH(QJsonObject, message);
    QFETCH(QString, answer);
    QFETCH(int, countAfter);
    Rig rig;
    rig.store(stored);
    const QByteArray before = readAll(rig.path);
    rig.open();
    message.insert("type", "save");
    rig.post(message);
    QCOMPARE(rig.lastValue("didSave"), answer.isEmpty() ? QJsonValue(true) : QJsonValue(answer));
    QCOMPARE(rig.storedIds().size(), countAfter);
    // A refused save must leave the file unchanged to the byte, not merely with the same number of
    // looks.
    if (!answer.isEmpty())
        QCOMPARE(readAll(rig.path), before);
    // The rows above spell the limits out as numbers. These checks make a changed constant fail
    // here, as a reminder that the rows need to change with it.
    QCOMPARE(DeskControlWindow::libraryLimit, 16);
    QCOMPARE(DeskControlWindow::libraryDataLimit, 24'000'000);
}

// Each save on a real file: the file's bytes after it, the answer and the looks put on the cat.
void TestStudioFiles::saves_data()
{
    // An optional list keeps two states apart: no value means no file at all, while an empty list
    // means a file holding an empty array.
    QTest::addColumn<std::optional<QList<DeskCatSkin>>>("stored"); // none: no file
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QString>("answer");                          // empty: true
    QTest::addColumn<std::optional<QList<DeskCatSkin>>>("after"); // none: no file
    QTest::addColumn<QStringList>("applied");

    const DeskCatSkin a = look(1), b = look(2);
    // a2 and newer both keep the id of a. The first is a supported replacement with other
    // contents; the second differs by a surface version that is not supported.
    DeskCatSkin a2 = a;
    a2.look.insert("fur", "orange");
    DeskCatSkin newer = a;
    newer.surfaceVersion = 2;
    // Looks of 3,200,000 and 3,200,001 bytes of compact JSON: quotes take two bytes written.
    const auto sized = [](qsizetype bytes) {
        DeskCatSkin skin = look(3);
        // The member `,"paint":""` costs 11 bytes and the rest is filled with quotes, two bytes
        // each once escaped, plus one p if the rest is odd. With 200 bytes before the paint,
        // 3,199,789 remain: 1,599,894 quotes and one p. The limit is thus tested on encoded bytes
        // rather than on characters.
        const qsizetype room = bytes - skin.encoded().size() - qsizetype(sizeof(",\"paint\":\"\"") - 1);
        skin.look.insert("paint", QString(room / 2, u'"') + QString(room % 2, u'p'));
        return skin;
    };
    const DeskCatSkin largest = sized(3'200'000), over = sized(3'200'001);
    // A leading U+FEFF is a character of its own, in a value and in a key.
    DeskCatSkin marked = look(4);
    // (QStringLiteral: text converted from UTF-8 at run time loses its leading U+FEFF.)
    marked.look = {
        {"name", QStringLiteral("\uFEFFMimi")}, {QStringLiteral("\uFEFFpaint"), "a"}, {"paint", "b"}};
    marked.thumbnail = QStringLiteral("\uFEFFdata:");
    QCOMPARE(largest.encoded().size(), 3'200'000);
    QCOMPARE(over.encoded().size(), 3'200'001);
    const std::optional<QList<DeskCatSkin>> none;
    using L = QList<DeskCatSkin>;

    // An apply dresses the cat without touching the library, so no file appears. Without activate,
    // as in the next row, it is refused.
    QTest::newRow("apply") << none << QJsonObject{{"intent", "apply"}, {"skin", json(a)}, {"activate", true}}
                           << QString() << none << QStringList{a.id};
    QTest::newRow("apply without activate")
        << std::optional(L{b}) << QJsonObject{{"intent", "apply"}, {"skin", json(a)}} << writeText
        << std::optional(L{b}) << QStringList();
    // Neither the file nor its folder exists at this point, so the save has to create both.
    QTest::newRow("upsert into no file")
        << none << upsert(a, true) << QString() << std::optional(L{a}) << QStringList{a.id};
    QTest::newRow("upsert without activate")
        << std::optional(L{b}) << upsert(a) << QString() << std::optional(L{a, b}) << QStringList();
    // A replaced look moves to the front instead of keeping its place: b, a becomes a2, b.
    QTest::newRow("upsert of a stored look")
        << std::optional(L{b, a}) << upsert(a2) << QString() << std::optional(L{a2, b}) << QStringList();
    // An entry of an unsupported version does not make the library unreadable. It is left out at
    // the read and is therefore gone from the file after the next save.
    QTest::newRow("unsupported entry dropped")
        << std::optional(L{a, newer}) << upsert(b) << QString() << std::optional(L{b, a}) << QStringList();
    // Deleting from a library that does not exist succeeds and leaves a file with an empty list.
    QTest::newRow("delete into no file")
        << none << remove(9) << QString() << std::optional(L{}) << QStringList();
    QTest::newRow("delete") << std::optional(L{a, b}) << remove(1) << QString() << std::optional(L{b})
                            << QStringList();
    QTest::newRow("delete with activate")
        << std::optional(L{a}) << QJsonObject{{"intent", "delete"}, {"id", a.id}, {"activate", true}}
        << writeText << std::optional(L{a}) << QStringList();
    QTest::newRow("delete without id") << std::optional(L{a}) << QJsonObject{{"intent", "delete"}}
                                       << writeText << std::optional(L{a}) << QStringList();
    QTest::newRow("unknown intent") << std::optional(L{a})
                                    << QJsonObject{{"intent", "rename"}, {"skin", json(b)}} << writeText
                                    << std::optional(L{a}) << QStringList();
    QTest::newRow("no intent") << std::optional(L{a}) << QJsonObject{{"skin", json(b)}} << writeText
                               << std::optional(L{a}) << QStringList();
    QTest::newRow("upsert without skin") << std::optional(L{a}) << QJsonObject{{"intent", "upsert"}}
                                         << writeText << std::optional(L{a}) << QStringList();
    // Although activate is set, a skin that is refused is neither stored nor put on the cat.
    QTest::newRow("unsupported skin")
        << std::optional(L{a}) << upsert(newer, true) << writeText << std::optional(L{a}) << QStringList();
    QTest::newRow("upsert keeps a leading U+FEFF")
        << std::optional(L{b}) << upsert(marked) << QString() << std::optional(L{marked, b}) << QStringList();
    // The marked look is not the one being deleted; the row shows that it survives being read and
    // written back by a save meant for another.
    QTest::newRow("delete keeps a leading U+FEFF")
        << std::optional(L{a, marked}) << remove(1) << QString() << std::optional(L{marked}) << QStringList();
    QTest::newRow("skin of 3,200,000 bytes") << std::optional(L{a}) << upsert(largest, true) << QString()
                                             << std::optional(L{largest, a}) << QStringList{largest.id};
    QTest::newRow("skin of 3,200,001 bytes")
        << std::optional(L{a}) << upsert(over, true) << writeText << std::optional(L{a}) << QStringList();
}

// Runs one row from an empty folder and checks four results: the answer, whether a file exists,
// its contents, and the looks applied.
void TestStudioFiles::saves()
{
    QFETCH(std::optional<QList<DeskCatSkin>>, stored);
    QFETCH(QJsonObject, message);
    QFETCH(QString, answer);
    QFETCH(std::optional<QList<DeskCatSkin>>, after);
    QFETCH(QStringList, applied);
    Rig rig;
    if (stored)
        rig.store(*stored);
    rig.open();
    message.insert("type", "save");
    rig.post(message);
    QCOMPARE(rig.lastValue("didSave"), answer.isEmpty() ? QJsonValue(true) : QJsonValue(answer));
    QCOMPARE(QFileInfo::exists(rig.path), after.has_value());
    if (after) {
        // The bytes pin the format and order on disk. Reading them back through a new library
        // object then shows that nothing is lost on the way in.
        QCOMPARE(readAll(rig.path), DeskLookLibrary::encode(*after));
        const std::optional<DeskLookLibrary::Contents> read = DeskLookLibrary(rig.path).readLibrary();
        QVERIFY(read);
        QCOMPARE(read->looks, *after);
    }
    QCOMPARE(rig.applied, applied);
}

// A library file that cannot be read is never written over: every save fails at the read, and the
// studio opens with the cat's look alone and the status.
void TestStudioFiles::damagedLibrary_data()
{
    // A kind that the test does not recognise as a keyword is itself the content of the file, as
    // in the first two rows.
    QTest::addColumn<QString>("kind");
    QTest::newRow("not JSON") << "[{\"format\":";
    QTest::newRow("not an array") << "{}";
    QTest::newRow("an element without thumbnail") << "missing key";
    QTest::newRow("an element of a wrong type") << "wrong type";
    QTest::newRow("24,000,001 bytes") << "large";
    // Opening a FIFO to read normally waits for a writer, and /dev/zero never ends. The read has
    // to turn both down without waiting, or the test would hang.
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to /dev/zero") << "zero";
}

void TestStudioFiles::damagedLibrary()
{
    QFETCH(QString, kind);
    Rig rig;
    QVERIFY(QDir().mkpath(QFileInfo(rig.path).absolutePath()));
    const QByteArray path = QFile::encodeName(rig.path);
    // Stays empty for the FIFO, the folder and the link. The final comparison uses that to avoid
    // reading them.
    QByteArray bytes;
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(rig.path));
    } else if (kind == u"zero") {
        QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    } else {
        if (kind == u"missing key") {
            QJsonObject entry = json(look(1));
            entry.remove("thumbnail");
            // A good look stands before the damaged one: a single bad element makes the whole
            // library unreadable, so the good one is not offered either.
            bytes = QJsonDocument(QJsonArray{json(look(2)), entry}).toJson();
        } else if (kind == u"wrong type") {
            QJsonObject entry = json(look(1));
            entry["surfaceVersion"] = "1";
            bytes = QJsonDocument(QJsonArray{entry}).toJson();
        } else if (kind == u"large") {
            bytes = "[" + DeskLookLibrary::encode({look(1)}).mid(1).chopped(1) + "]";
            // Spaces after the array are valid JSON, so the size, one byte above the limit, is the
            // one thing wrong with this file.
            bytes.append(QByteArray(24'000'001 - bytes.size(), ' '));
        } else {
            bytes = kind.toUtf8();
        }
        QVERIFY(writeAll(rig.path, bytes));
    }
    QFileInfo before(rig.path);

    rig.open();
    rig.post({{"type", "surfaceReady"}});
    // The value holds the cat's look and no library key, so the page is not told that the library
    // is empty.
    QCOMPARE(rig.last("open").value("value").toObject().keys(), QStringList{"look"});
    QCOMPARE(rig.lastValue("status"), QJsonValue("暂时无法读取我的猫咪。"));
    QVERIFY(!rig.files->looks());

    // A save that would add and one that would delete fail alike, and the activate flag of the
    // first must not dress the cat.
    for (const QJsonObject& message : {upsert(look(5), true), remove(1)}) {
        QJsonObject save = message;
        save.insert("type", "save");
        rig.post(save);
        QCOMPARE(rig.lastValue("didSave"), QJsonValue(writeText));
    }
    QVERIFY(rig.applied.isEmpty());
    const QFileInfo after(rig.path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    if (!bytes.isEmpty())
        QCOMPARE(readAll(rig.path), bytes);
    // One entry means that no temporary or backup file was left beside the library. The folder
    // case expects 0 because the filter does not count directories.
    QCOMPARE(
        QDir(QFileInfo(rig.path).absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
        kind == u"folder" ? 0 : 1);
}

// A writer that fails keeps the old file: the disk's out-of-space code answers as full, others as the
// write text.
void TestStudioFiles::fullDisk_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("answer");
    QTest::newRow("no space") << ENOSPC << fullText;
    QTest::newRow("over quota") << EDQUOT << fullText;
    QTest::newRow("input/output error") << EIO << writeText;
}

void TestStudioFiles::fullDisk()
{
    QFETCH(int, reason);
    QFETCH(QString, answer);
    // Takes the place of the real write: it reports the chosen error number and touches no file,
    // so the bytes compared below can only be the old ones.
    Rig rig([reason](const QString&, const QByteArray&, int* error) {
        *error = reason;
        return false;
    });
    rig.store({look(1)});
    const QByteArray before = readAll(rig.path);
    rig.open();
    rig.post({{"type", "save"}, {"intent", "upsert"}, {"skin", json(look(2))}, {"activate", true}});
    QCOMPARE(rig.lastValue("didSave"), QJsonValue(answer));
    QCOMPARE(readAll(rig.path), before);
    QVERIFY(rig.applied.isEmpty());

    // The real writer replaces the file whole.
    const DeskLookLibrary real(rig.path);
    // The second argument is what the library has just read from the same file. The list is
    // written in the order given, which the ids below confirm.
    QVERIFY(real.writeLibrary({look(2), look(1)}, real.readLibrary()));
    QCOMPARE(rig.storedIds(), (QStringList{look(2).id, look(1).id}));
}

void TestStudioFiles::noDataFolder()
{
    Rig rig({}, QString());
    // A library without a path reads as nothing and answers both kinds of save with the write
    // text.
    DeskLookLibrary none(std::nullopt);
    QVERIFY(!none.readLibrary());
    QCOMPARE(none.handleSave(upsert(look(1))).didSave, QJsonValue(writeText));
    QCOMPARE(none.handleSave(remove(1)).didSave, QJsonValue(writeText));

    const QByteArray home = qgetenv("HOME"), data = qgetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    const std::optional<QString> path = DeskLookLibrary::defaultPath();
    // Both variables are put back before the check, because a failing QVERIFY returns at once and
    // would leave the later tests without a home folder.
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", data);
    QVERIFY(!path);
    qputenv("XDG_DATA_HOME", QFile::encodeName(rig.dir.path()));
    QCOMPARE(DeskLookLibrary::defaultPath(), rig.dir.path() + QStringLiteral("/绒栖/猫咪外观.json"));
    qputenv("XDG_DATA_HOME", data);
}

// An import reads at most 3,200,000 bytes of a regular file and never waits on one.
void TestStudioFiles::imports_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("handed");
    QTest::newRow("3,200,000 bytes") << "3200000" << true;
    QTest::newRow("3,200,001 bytes") << "3200001" << false;
    QTest::newRow("empty") << "0" << true;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a FIFO") << "fifo" << false;
    QTest::newRow("a link to /dev/zero") << "zero" << false;
    QTest::newRow("missing") << "missing" << false;
    // Root may read a file whatever its permission bits say, so this row would fail when the tests
    // run as root.
    if (::geteuid() != 0)
        QTest::newRow("unreadable") << "unreadable" << false;
}

void TestStudioFiles::imports()
{
    QFETCH(QString, kind);
    QFETCH(bool, handed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("猫 咪.orvo-skin.json"));
    const QByteArray name = QFile::encodeName(path);
    QByteArray bytes;
    bool ok = false;
    // A kind that parses as a number is a file size; the words fall through to the branches below.
    // "missing" matches none of them, so no file is made.
    if (const int size = kind.toInt(&ok); ok) {
        // A run of opening braces is not valid JSON, yet it is handed on: the import checks the
        // kind and size of the file and leaves its contents to the page.
        bytes = QByteArray(size, '{');
        QVERIFY(writeAll(path, bytes));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"zero") {
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else if (kind == u"unreadable") {
        QVERIFY(writeAll(path, "{}"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    const DeskLookFiles::Import import = DeskLookFiles::importFile(path, "import-skin");
    QCOMPARE(import.file.has_value(), handed);
    if (handed) {
        // The page gets the bare file name without its folder, the command repeated, and the bytes
        // as base64. For the empty file the data is an empty string.
        QCOMPARE(*import.file, (QJsonObject{{"name", "猫 咪.orvo-skin.json"},
                                            {"command", "import-skin"},
                                            {"data", QString::fromLatin1(bytes.toBase64())}}));
    } else {
        QCOMPARE(import.status, QStringLiteral("无法读取该文件，或文件超过大小限制。"));
    }
}

// The dialogs: window-modal on the control window, one at a time, opening in the home folder and then in
// the folder chosen last (never the working folder); the export proposes the name, writes once
// confirmed and answers; a cancel answers too, an import's cancel says nothing; the style card is
// checked as a picture and proposes the last path component.
void TestStudioFiles::dialogs()
{
    Rig rig;
    rig.open();
    QWidget* window = rig.center->window();
    // Two different folders, so that a dialog opening in the working folder could not pass for one
    // opening in the home folder.
    QTemporaryDir home, working;
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldWorking = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    QVERIFY(QDir::setCurrent(working.path()));
    // A failing check returns early, so the restore is tied to the scope. Being declared after the
    // temporary folders, it runs before they are removed.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        QDir::setCurrent(oldWorking);
    });

    // A look file: proposed under the look's name, written once the user confirms.
    const DeskCatSkin skin = look(4);
    rig.post({{"type", "export"}, {"skin", json(skin)}});
    // The dialog is already there when the post returns and does not block, which lets the test
    // operate it from the same thread.
    QFileDialog* dialog = rig.files->dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), window);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The slash of the name 猫/4 becomes a full-width one; a plain slash would be taken for a
    // folder.
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("猫／4.orvo-skin.json"));
    // Canonical paths are compared because the temporary folder may itself be reached through a
    // link.
    QCOMPARE(QFileInfo(dialog->directory().path()).canonicalFilePath(),
             QFileInfo(home.path()).canonicalFilePath());
    rig.post({{"type", "surfaceFile"}, {"command", "import-skin"}}); // dropped: one dialog at a time
    QCOMPARE(rig.files->dialog(), dialog);
    const QString target = rig.dir.filePath(QStringLiteral("导出.orvo-skin.json"));
    dialog->selectFile(target);
    // QFileDialog makes accept() protected, while it is public in QDialog, hence the cast. The
    // file is written by the time the call returns.
    static_cast<QDialog*>(dialog)->accept();
    QCOMPARE(readAll(target), skin.encoded());
    QCOMPARE(rig.lastValue("status"), QJsonValue("已导出外观文件。"));

    // Cancelled, then a folder that does not exist.
    rig.post({{"type", "export"}, {"skin", json(skin)}});
    // Waits for a dialog that is not the one accepted before. It then opens in the folder of that
    // first export, no longer in the home folder.
    QTRY_VERIFY(rig.files->dialog() && rig.files->dialog() != dialog);
    QCOMPARE(QFileInfo(rig.files->dialog()->directory().path()).canonicalFilePath(),
             QFileInfo(rig.dir.path()).canonicalFilePath());
    rig.files->dialog()->reject();
    QCOMPARE(rig.lastValue("status"), QJsonValue("已取消导出外观文件。"));
    rig.post({{"type", "export"}, {"skin", json(skin)}});
    QTRY_VERIFY(rig.files->dialog());
    rig.files->dialog()->selectFile(rig.dir.filePath(QStringLiteral("无此文件夹/a.orvo-skin.json")));
    static_cast<QDialog*>(rig.files->dialog())->accept();
    QCOMPARE(rig.lastValue("status"), QJsonValue("无法写入外观文件。"));

    // A style card: a picture that decodes, its name's last component proposed.
    const QByteArray card = png();
    rig.post({{"type", "exportCard"}, {"filename", "a/b/卡片.png"}, {"data", QString(card.toBase64())}});
    QTRY_VERIFY(rig.files->dialog());
    QCOMPARE(QFileInfo(rig.files->dialog()->selectedFiles().value(0)).fileName(), QStringLiteral("卡片.png"));
    const QString cardPath = rig.dir.filePath(QStringLiteral("卡片.png"));
    rig.files->dialog()->selectFile(cardPath);
    static_cast<QDialog*>(rig.files->dialog())->accept();
    // The card is written as received, without being encoded again after the check.
    QCOMPARE(readAll(cardPath), card);
    QCOMPARE(rig.lastValue("status"), QJsonValue("已导出造型卡。"));

    // An import: the chosen file's bytes reach the page; a cancel sends nothing.
    QTRY_VERIFY(!rig.files->dialog());
    rig.post({{"type", "surfaceFile"}, {"command", "import-skin"}});
    QVERIFY(rig.files->dialog());
    QCOMPARE(rig.files->dialog()->fileMode(), QFileDialog::ExistingFile);
    rig.files->dialog()->selectFile(target);
    static_cast<QDialog*>(rig.files->dialog())->accept();
    QCOMPARE(rig.lastValue("file"), QJsonValue(QJsonObject{{"name", "导出.orvo-skin.json"},
                                                           {"command", "import-skin"},
                                                           {"data", QString(skin.encoded().toBase64())}}));
    // A cancelled import sends no message at all. Counting the messages shows that, where looking
    // at the last status would find an older one.
    const qsizetype count = rig.sent().size();
    QTRY_VERIFY(!rig.files->dialog());
    rig.post({{"type", "surfaceFile"}, {"command", "import-skin"}});
    rig.files->dialog()->reject();
    QCOMPARE(rig.sent().size(), count);
    // The command import-photo opens no dialog.
    rig.post({{"type", "surfaceFile"}, {"command", "import-photo"}});
    QVERIFY(!rig.files->dialog());

    // The window closes while a dialog is open: the dialog goes with it, nothing is written.
    rig.post({{"type", "export"}, {"skin", json(skin)}});
    QVERIFY(rig.files->dialog());
    // A file is already chosen when the window closes, so a close treated as a confirmation would
    // leave this file behind.
    rig.files->dialog()->selectFile(rig.dir.filePath(QStringLiteral("late.orvo-skin.json")));
    window->close();
    QTRY_VERIFY(!rig.files->dialog());
    QVERIFY(!QFileInfo::exists(rig.dir.filePath(QStringLiteral("late.orvo-skin.json"))));
}

// The voice preview: the sample and rate chosen, the fallback voice, and what cannot play.
void TestStudioFiles::voice_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<std::optional<int>>("catVoice"); // DeskCatVoice
    QTest::addColumn<QString>("sample");              // empty: the status, nothing plays
    QTest::addColumn<float>("rate");

    // A null argument leaves its key out of the message, which is different from sending an
    // unusable value. Rates are sent as text.
    const auto preview = [](const char* voice, const char* rate) {
        QJsonObject message{{"type", "previewVoice"}};
        if (voice)
            message.insert("voice", voice);
        if (rate)
            message.insert("rate", rate);
        return message;
    };
    const std::optional<int> noVoice;
    const std::optional<int> husky = int(DeskCatVoice::husky), soft = int(DeskCatVoice::soft);
    // Rates are held between 0.75 and 1.3: 1.5 comes down to 1.3, 0.5 goes up to 0.75, and 0.9
    // passes unchanged.
    QTest::newRow("1.5 clamped") << preview("kitten", "1.5") << noVoice << "kitten" << 1.3f;
    QTest::newRow("0.5 clamped") << preview("kitten", "0.5") << noVoice << "kitten" << 0.75f;
    QTest::newRow("given rate") << preview("kitten", "0.9") << noVoice << "kitten" << 0.9f;
    QTest::newRow("abc: the table's") << preview("kitten", "abc") << noVoice << "kitten" << 1.12f;
    // Qt parses "nan" as a number, so a successful conversion is not enough for a rate to count;
    // the voice's own rate of 0.94 is used.
    QTest::newRow("nan: the table's") << preview("soft", "nan") << noVoice << "soft" << 0.94f;
    QTest::newRow("no rate") << preview("soft", nullptr) << noVoice << "soft" << 0.94f;
    // The choice falls from the voice asked for to the cat's own, then to orvo. Here lion is
    // unknown and the cat has soft, so soft plays at its table rate.
    QTest::newRow("unknown voice: the cat's") << preview("lion", nullptr) << soft << "soft" << 0.94f;
    QTest::newRow("the cat's, not in the table") << preview("lion", "abc") << husky << "husky" << 1.0f;
    QTest::newRow("unknown voice: orvo") << preview("lion", "1") << noVoice << "orvo" << 1.0f;
    QTest::newRow("no voice") << QJsonObject{{"type", "previewVoice"}, {"voice", 3}} << noVoice << "orvo"
                              << 1.0f;
    QTest::newRow("missing sample") << preview("lion", nullptr) << std::optional(int(DeskCatVoice::clear))
                                    << QString() << 0.0f;
}

// Posts one preview and checks the single player it makes, or that none is made and the status
// says so.
void TestStudioFiles::voice()
{
    QFETCH(QJsonObject, message);
    QFETCH(std::optional<int>, catVoice);
    QFETCH(QString, sample);
    QFETCH(float, rate);
    Rig rig;
    if (catVoice)
        rig.cat.voice = DeskCatVoice(*catVoice);
    rig.open();
    rig.post(message);
    if (sample.isEmpty()) {
        QVERIFY(rig.playback.players.isEmpty());
        QCOMPARE(rig.lastValue("status"), QJsonValue("当前设备无法试听叫声。"));
        return;
    }
    QCOMPARE(rig.playback.players.size(), 1);
    FakeSoundPlayer* player = rig.playback.players.first();
    QCOMPARE(player->path, rig.sounds + u'/' + sample + QStringLiteral("-meow.mp3"));
    // A rate that was never set reads as -1, which no row expects, so it cannot pass as a match.
    QCOMPARE(player->rate.value_or(-1), rate);
    QCOMPARE(player->level, 0.55f);
    QVERIFY(player->playing);
    QVERIFY(!player->looping);
    QVERIFY(rig.last("status").isEmpty());
}

// One sample at a time; a stop, the close of the fine editor and a decoding that fails after the start.
void TestStudioFiles::voiceLifetime()
{
    Rig rig;
    rig.open(DeskCenterPage::outfit);
    const QJsonObject preview{{"type", "previewVoice"}, {"voice", "kitten"}};
    // The fake keeps the players in the order they were made, including stopped ones. The indexes
    // 0 to 3 in this test are therefore the first to the fourth preview that got a player.
    rig.post(preview);
    rig.post(preview);
    QCOMPARE(rig.playback.players.size(), 2);
    QVERIFY(!rig.playback.players[0]->playing);
    QVERIFY(rig.playback.players[1]->playing);
    QCOMPARE(rig.files->voicePreview(), rig.playback.players[1]);

    // Leaving the fine editor stops it.
    rig.center->navigate(DeskCenterPage::outfit, false);
    QVERIFY(!rig.playback.players[1]->playing);

    // A later decoding failure says so once.
    rig.center->navigate(DeskCenterPage::outfit, true);
    rig.post(preview);
    FakeSoundPlayer* third = rig.playback.players[2];
    // Neither the replaced preview nor the stopped one has sent a status: being stopped is not
    // reported as a failure.
    QVERIFY(rig.last("status").isEmpty());
    // The failure is set before the end is signalled, so that the end counts as a decoding error
    // and not as a sample played through.
    third->failure = QStringLiteral("unplayable");
    third->end();
    QTRY_COMPARE(rig.lastValue("status"), QJsonValue("当前设备无法试听叫声。"));

    // A stop forgets the player; a player that cannot be made answers at once.
    rig.post(preview);
    FakeSoundPlayer* fourth = rig.playback.players[3];
    rig.post({{"type", "stopVoicePreview"}});
    QVERIFY(!fourth->playing);
    QVERIFY(!rig.files->voicePreview());
    rig.playback.unopenable.append(rig.sounds + QStringLiteral("/kitten-meow.mp3"));
    // The same status was already sent for the third player. Without clearing the scripts, the
    // check below would find that old answer.
    rig.web()->scripts.clear();
    rig.post(preview);
    QCOMPARE(rig.lastValue("status"), QJsonValue("当前设备无法试听叫声。"));
}

QTEST_MAIN(TestStudioFiles)
#include "tst_studiofiles.moc"
