// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/page/PetRendererRecovery.h"
#include "pet/model/page/PetResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Failure = PetResources::Failure;

// Checks which orvopet URLs PetResources turns into file contents and headers, how it builds page
// URLs, and how PetRendererRecovery limits reloads. Qt Test runs initTestCase() first, which fills
// a temporary Web folder; serve() then runs once per row of serve_data() and compares each answer
// with the file on disk. The page URL and reload tests use neither the folder nor the table.
class TestPetResources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void serve_data();
    void serve();
    void pageUrls();
    void recovery();

private:
    // Owns the whole tree on disk and deletes it when the test object is destroyed, so web_ is
    // usable only while this object lives.
    QTemporaryDir dir_;
    QString web_;
};

void TestPetResources::initTestCase()
{
    QVERIFY(dir_.isValid());
    web_ = dir_.path() + QStringLiteral("/Web");
    const QStringList files{"pet.html", "model.glb", "sounds/meow.m4a", "UPPER.HTML", "app.mjs", "a.tar.gz"};
    QVERIFY(QDir().mkpath(web_ + QStringLiteral("/sounds")));
    QVERIFY(QDir().mkpath(web_ + QStringLiteral("/empty-folder")));
    // Each file's content includes its own name, so serving the wrong file shows up as a data
    // mismatch and not only as a wrong type.
    for (const QString& name : files) {
        QFile f(web_ + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("content of " + name.toUtf8());
    }
    // A file beside the folder that must never be served.
    QFile secret(dir_.path() + QStringLiteral("/Info.plist"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    // The file really exists one level above Web, so the parent rows below fail because of the
    // folder limit and not because there is nothing to find.
    secret.write("secret");
}

void TestPetResources::serve_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("method");
    // Failure travels as an int, and serve() casts the actual value the same way before comparing.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("file"); // served file, relative to Web
    QTest::addColumn<QByteArray>("type");

    const int ok = int(Failure::None);
    const int unsupported = int(Failure::UnsupportedURL);
    const int missing = int(Failure::FileDoesNotExist);
    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray octets = "application/octet-stream";

    // Streamed values must match the column types exactly. Plain literals become QString, which
    // suits url, file and failure-free text columns, while method and type need an explicit
    // QByteArray.
    QTest::newRow("page") << "orvopet://bundle/pet.html" << QByteArray("GET") << ok << "pet.html" << html;
    QTest::newRow("query ignored") << "orvopet://bundle/pet.html?companion=1" << QByteArray("GET") << ok
                                   << "pet.html" << html;
    QTest::newRow("fragment ignored")
        << "orvopet://bundle/pet.html#x" << QByteArray("GET") << ok << "pet.html" << html;
    QTest::newRow("escaped name") << "orvopet://bundle/pet%2Ehtml" << QByteArray("GET") << ok << "pet.html"
                                  << html;
    QTest::newRow("unknown extension")
        << "orvopet://bundle/model.glb" << QByteArray("GET") << ok << "model.glb" << octets;
    QTest::newRow("sub-folder m4a") << "orvopet://bundle/sounds/meow.m4a" << QByteArray("GET") << ok
                                    << "sounds/meow.m4a" << QByteArray("audio/mp4");
    // The file is found, but the type lookup is case-sensitive: HTML is not html, so the fallback
    // type applies.
    QTest::newRow("upper-case HTML") << "orvopet://bundle/UPPER.HTML" << QByteArray("GET") << ok
                                     << "UPPER.HTML" << octets;
    QTest::newRow("mjs") << "orvopet://bundle/app.mjs" << QByteArray("GET") << ok << "app.mjs"
                         << QByteArray("text/javascript; charset=utf-8");
    QTest::newRow("last extension counts")
        << "orvopet://bundle/a.tar.gz" << QByteArray("GET") << ok << "a.tar.gz" << octets;
    // Dot segments are resolved before the folder check, so a path that steps into sounds and back
    // out is still accepted.
    QTest::newRow("inner .. stays inside")
        << "orvopet://bundle/sounds/../pet.html" << QByteArray("GET") << ok << "pet.html" << html;

    // A path that leaves the folder reports the same failure as a missing file. The file and type
    // columns are left empty in failing rows because serve() returns before using them.
    QTest::newRow("parent") << "orvopet://bundle/../Info.plist" << QByteArray("GET") << missing << ""
                            << QByteArray();
    QTest::newRow("escaped parent") << "orvopet://bundle/%2E%2E/Info.plist" << QByteArray("GET") << missing
                                    << "" << QByteArray();
    // Steps into a, back out, then once more above Web; a does not have to exist for the path to
    // be refused.
    QTest::newRow("deeper parent") << "orvopet://bundle/a/../../x" << QByteArray("GET") << missing << ""
                                   << QByteArray();
    QTest::newRow("the folder itself")
        << "orvopet://bundle/" << QByteArray("GET") << missing << "" << QByteArray();
    QTest::newRow("no path") << "orvopet://bundle" << QByteArray("GET") << missing << "" << QByteArray();
    // The folder exists on disk, so existence alone is not enough: a directory counts as a missing
    // file.
    QTest::newRow("a sub-folder") << "orvopet://bundle/empty-folder" << QByteArray("GET") << missing << ""
                                  << QByteArray();
    QTest::newRow("missing file") << "orvopet://bundle/nope.html" << QByteArray("GET") << missing << ""
                                  << QByteArray();
    QTest::newRow("other host") << "orvopet://other/pet.html" << QByteArray("GET") << unsupported << ""
                                << QByteArray();
    // QUrl lower-cases hosts, so this one is compared as bundle2, which is still not bundle.
    QTest::newRow("host case") << "orvopet://BUNDLE2/pet.html" << QByteArray("GET") << unsupported << ""
                               << QByteArray();
    QTest::newRow("POST") << "orvopet://bundle/pet.html" << QByteArray("POST") << unsupported << ""
                          << QByteArray();
    // Methods are compared byte for byte, so get is not GET.
    QTest::newRow("lower-case get") << "orvopet://bundle/pet.html" << QByteArray("get") << unsupported << ""
                                    << QByteArray();
    QTest::newRow("no method") << "orvopet://bundle/pet.html" << QByteArray() << unsupported << ""
                               << QByteArray();
    QTest::newRow("no url") << "" << QByteArray("GET") << unsupported << "" << QByteArray();
}

void TestPetResources::serve()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, method);
    QFETCH(int, failure);
    QFETCH(QString, file);
    QFETCH(QByteArray, type);

    const PetResources resources(web_);
    const PetResources::Response r = resources.serve(QUrl(url), method);
    QCOMPARE(int(r.failure), failure);
    // A refused request must carry neither data nor headers. Returning here also keeps the indexed
    // header checks below away from an empty list.
    if (failure != int(Failure::None)) {
        QVERIFY(r.data.isEmpty());
        QVERIFY(r.headers.isEmpty());
        return;
    }
    QFile f(web_ + u'/' + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray expected = f.readAll();
    QCOMPARE(r.status, 200);
    QCOMPARE(r.data, expected);
    // Exactly the three header fields.
    QCOMPARE(r.headers.size(), 3);
    QCOMPARE(r.headers[0], qMakePair(QByteArray("Content-Type"), type));
    // The length counts bytes of the body: for pet.html the body is "content of pet.html", so the
    // value is 19.
    QCOMPARE(r.headers[1], qMakePair(QByteArray("Content-Length"), QByteArray::number(expected.size())));
    QCOMPARE(r.headers[2], qMakePair(QByteArray("Access-Control-Allow-Origin"), QByteArray("*")));
}

void TestPetResources::pageUrls()
{
    // The question mark must start a query; if it were escaped as part of the path, the string
    // would differ.
    QCOMPARE(PetResources::page(QStringLiteral("pet.html?companion=1")).toString(),
             QStringLiteral("orvopet://bundle/pet.html?companion=1"));
    QCOMPARE(PetResources::page(QStringLiteral("pibbin-corner.html?item=lamp&scale=1.2")).query(),
             QStringLiteral("item=lamp&scale=1.2"));
}

void TestPetResources::recovery()
{
    PetRendererRecovery recovery;
    QVERIFY(recovery.shouldReload(5));   // the first one always reloads
    QVERIFY(!recovery.shouldReload(35)); // 30 s later: no
    // Refused calls must not move the reference time. If the one at 35 did, the call at 65 would
    // be only 30 s later and be refused too.
    QVERIFY(!recovery.shouldReload(64.9));
    QVERIFY(recovery.shouldReload(65)); // 60 s after the last reload
    // The limit is inclusive at exactly 60 s, and the reload just granted at 65 starts a new wait
    // at once.
    QVERIFY(!recovery.shouldReload(65));
    recovery = PetRendererRecovery(); // the menu's reload starts afresh
    // Only 1 s after the last reload, so this passes solely because the new object has no memory
    // of it.
    QVERIFY(recovery.shouldReload(66));
}

QTEST_APPLESS_MAIN(TestPetResources)
#include "tst_petresources.moc"
