// SPDX-License-Identifier: GPL-3.0-or-later
// Release validation, version order, the service's answer, the query, the settings and the shown notes.
#include "updates/model/DeskRelease.h"
#include "updates/model/DeskUpdateRules.h"

#include <QtTest>

// Runs the updater's rules as tables: a slot fetches one row, calls a function with it and
// compares the result, with no checker, clock, network or stored preferences involved. Many rows
// take a good value and change one thing, so a failing row points at the rule concerned. Limits
// are tested from both sides, with the last accepted value and the first refused one. The slots
// are independent of each other; settings() writes two process-wide environment variables and
// removes them again at its end.
class TestUpdateRules : public QObject {
    Q_OBJECT
private slots:
    void validRelease_data();
    void validRelease();
    void numericOrder_data();
    void numericOrder();
    void readAnswer_data();
    void readAnswer();
    void query_data();
    void query();
    void settings_data();
    void settings();
    void alertNotes_data();
    void alertNotes();
};

namespace {

const QString site = QStringLiteral("https://get.mewlin.example/");

// Adds the name as it stands, without encoding it, so rows can pass names such as "..%2Fa.zip" to
// the validator unchanged.
QString file(const QString& name)
{
    return QStringLiteral("https://get.mewlin.example/orvo/downloads/") + name;
}

// Wraps the release in an object under "release", the shape that deskReadUpdateAnswer() expects.
QByteArray releaseJson(const QString& version, const QString& url, const QString& notes = QStringLiteral("n"))
{
    return QJsonDocument(QJsonObject{{"release", DeskRelease{version, url, notes}.toJson()}}).toJson();
}

} // namespace

void TestUpdateRules::validRelease_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("valid");

    // Shared by rows with other versions, such as 0.0.1: the version in the file name need not
    // match the release's.
    const QString zip = file(QStringLiteral("Mewlin-1.2.3.zip"));
    QTest::newRow("zip") << "1.2.3" << zip << "1.0.0" << true;
    QTest::newRow("dmg") << "1.2.3" << file("Mewlin_1.2.3.dmg") << "1.0.0" << true;
    QTest::newRow("first release") << "0.0.1" << zip << "0.0.0" << true;
    // 10 is greater than 9 as a number, while a comparison as text would put "10" before "9".
    QTest::newRow("digit runs compare by value") << "1.10.0" << zip << "1.9.9" << true;
    // Six digits is the longest part accepted; the seven-digit row below is the first one refused.
    QTest::newRow("six-digit part") << "123456.0.0" << zip << "1.0.0" << true;
    QTest::newRow("two parts") << "1.2" << zip << "1.0.0" << false;
    // A zero on its own is a valid part, as in 0.0.1, but a zero in front of other digits is not.
    QTest::newRow("leading zero") << "01.2.3" << zip << "1.0.0" << false;
    QTest::newRow("suffix") << "1.2.3-beta" << zip << "1.0.0" << false;
    QTest::newRow("seven-digit part") << "1234567.0.0" << zip << "1.0.0" << false;
    // In Perl-style patterns $ also matches before a final newline, so this row catches a version
    // check that is anchored with $ alone.
    QTest::newRow("trailing newline") << "1.2.3\n" << zip << "1.0.0" << false;
    // The release has to be strictly newer; an equal version is no update.
    QTest::newRow("same as running") << "1.2.3" << zip << "1.2.3" << false;
    // The middle part decides: 2 is less than 10, although "2" sorts after "10" as text.
    QTest::newRow("older than running") << "1.2.3" << zip << "1.10.0" << false;
    // 443 is the default port of https, so writing it out names the same place. Any other port, as
    // in the next row, is refused.
    QTest::newRow("port 443 written out") << "1.2.3"
                                          << "https://get.mewlin.example:443/orvo/downloads/a.zip"
                                          << "1.0.0" << true;
    QTest::newRow("port 8443") << "1.2.3"
                               << "https://get.mewlin.example:8443/orvo/downloads/a.zip"
                               << "1.0.0" << false;
    QTest::newRow("query") << "1.2.3" << zip + "?x=1"
                           << "1.0.0" << false;
    // A bare question mark counts as a query too, though it holds nothing, so testing for an empty
    // query string would miss it.
    QTest::newRow("empty query") << "1.2.3" << zip + "?"
                                 << "1.0.0" << false;
    QTest::newRow("fragment") << "1.2.3" << zip + "#top"
                              << "1.0.0" << false;
    QTest::newRow("user") << "1.2.3"
                          << "https://me@get.mewlin.example/orvo/downloads/a.zip"
                          << "1.0.0" << false;
    QTest::newRow("user and password") << "1.2.3"
                                       << "https://me:pw@get.mewlin.example/orvo/downloads/a.zip"
                                       << "1.0.0" << false;
    QTest::newRow("http") << "1.2.3"
                          << "http://get.mewlin.example/orvo/downloads/a.zip"
                          << "1.0.0" << false;
    // QUrl lower-cases the scheme when it parses, so refusing this takes a look at the text as
    // written. The same goes for the host in capitals below.
    QTest::newRow("scheme in capitals") << "1.2.3"
                                        << "HTTPS://get.mewlin.example/orvo/downloads/a.zip"
                                        << "1.0.0" << false;
    QTest::newRow("other host") << "1.2.3"
                                << "https://evil.example/orvo/downloads/a.zip"
                                << "1.0.0" << false;
    // The host has to be equal to the site's; ending in it is not enough.
    QTest::newRow("sub-domain") << "1.2.3"
                                << "https://x.get.mewlin.example/orvo/downloads/a.zip"
                                << "1.0.0" << false;
    QTest::newRow("host in capitals") << "1.2.3"
                                      << "https://GET.mewlin.example/orvo/downloads/a.zip"
                                      << "1.0.0" << false;
    // What stands before the @ is user information, so the real host is the one after it, even
    // though the address begins like an allowed one.
    QTest::newRow("host hidden behind user") << "1.2.3"
                                             << "https://get.mewlin.example@evil.example/orvo/downloads/a.zip"
                                             << "1.0.0" << false;
    // With a single slash there is no host part, and the rest is only a path.
    QTest::newRow("no host") << "1.2.3"
                             << "https:/orvo/downloads/a.zip"
                             << "1.0.0" << false;
    QTest::newRow("file name starts with a dot") << "1.2.3" << file(".a.zip") << "1.0.0" << false;
    QTest::newRow("further folder") << "1.2.3" << file("beta/a.zip") << "1.0.0" << false;
    // %2F decodes to a slash, which would turn the name into "../a.zip" and lead out of the
    // downloads folder.
    QTest::newRow("encoded slash") << "1.2.3" << file("..%2Fa.zip") << "1.0.0" << false;
    QTest::newRow("other folder") << "1.2.3"
                                  << "https://get.mewlin.example/orvo/a.zip"
                                  << "1.0.0" << false;
    // %0A decodes to a line break after the extension, the same trap for a pattern ending in $ as
    // the newline after the version.
    QTest::newRow("line break after the extension") << "1.2.3" << file("a.zip%0A") << "1.0.0" << false;
    QTest::newRow("other extension") << "1.2.3" << file("a.exe") << "1.0.0" << false;
    QTest::newRow("extension in capitals") << "1.2.3" << file("a.ZIP") << "1.0.0" << false;
}

void TestUpdateRules::validRelease()
{
    QFETCH(QString, version);
    QFETCH(QString, url);
    QFETCH(QString, running);
    QFETCH(bool, valid);
    // The leading :: is needed because the slot has the same name and would hide the free
    // function.
    QCOMPARE(::validRelease(DeskRelease{version, url, QStringLiteral("notes")}, running, site), valid);
}

void TestUpdateRules::numericOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "1.2.3"
                           << "1.2.3" << 0;
    QTest::newRow("minor by value") << "1.9.9"
                                    << "1.10.0" << -1;
    // The first differing part decides: 10 is greater than 9, and the large parts that follow no
    // longer count.
    QTest::newRow("major by value") << "10.0.0"
                                    << "9.99.99" << 1;
    // When one version is the beginning of the other, the shorter comes first; a missing part is
    // not taken as zero.
    QTest::newRow("shorter first") << "1.2"
                                   << "1.2.0" << -1;
    // Both numbers are longer than the 20 digits of 2^64, so converting them to integers would
    // lose the difference in the last digit.
    QTest::newRow("numbers beyond 64 bits") << "99999999999999999999999.0"
                                            << "99999999999999999999998.0" << 1;
    QTest::newRow("other characters one by one") << "1.2.3-a"
                                                 << "1.2.3-b" << -1;
}

void TestUpdateRules::numericOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(compareNumeric(a, b), order);
    // Swapping the arguments must flip the sign. The result has to be exactly -1, 0 or 1, not just
    // negative or positive.
    QCOMPARE(compareNumeric(b, a), -order);
}

void TestUpdateRules::readAnswer_data()
{
    // Carried as an int and cast back in readAnswer(), so the enum needs no metatype declaration
    // here.
    QTest::addColumn<int>("transport");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("release"); // the version, or empty
    QTest::addColumn<bool>("counted");

    const int answered = int(DeskUpdateAnswer::Transport::answered);
    const QByteArray good = releaseJson("2.0.0", file("a.zip"));
    QTest::newRow("release") << answered << 200 << good << true << "2.0.0" << false;
    // An explicit null is the service saying that there is no release, which is a success with
    // nothing in it.
    QTest::newRow("release null") << answered << 200 << QByteArray(R"({"release": null})") << true << ""
                                  << false;
    // A missing key means the same as null. The row also shows that a success status other than
    // 200 is accepted.
    QTest::newRow("release missing") << answered << 204 << QByteArray("{}") << true << "" << false;
    // An empty body is not an empty object: it does not parse as JSON, so it is a counted failure.
    QTest::newRow("empty body") << answered << 200 << QByteArray() << false << "" << true;
    QTest::newRow("not JSON") << answered << 200 << QByteArray("<html>") << false << "" << true;
    QTest::newRow("array") << answered << 200 << QByteArray("[]") << false << "" << true;
    QTest::newRow("release not an object")
        << answered << 200 << QByteArray(R"({"release": "2.0.0"})") << false << "" << true;
    // Version, url and notes must all be there; a release without notes fails the whole answer
    // instead of getting empty ones.
    QTest::newRow("notes missing") << answered << 200
                                   << QByteArray(
                                          R"({"release": {"version": "2.0.0", "url": "https://a/b.zip"}})")
                                   << false << "" << true;
    QTest::newRow("url not a string")
        << answered << 200 << QByteArray(R"({"release": {"version": "2.0.0", "url": 5, "notes": ""}})")
        << false << "" << true;
    QTest::newRow("url not a URL") << answered << 200
                                   << QByteArray(
                                          R"({"release": {"version": "2.0.0", "url": "a b", "notes": ""}})")
                                   << false << "" << true;
    QTest::newRow("redirect") << answered << 302 << QByteArray() << false << "" << true;
    // The body alone would be accepted, so this shows that the status is enough to refuse an
    // answer.
    QTest::newRow("redirect with a release body") << answered << 301 << good << false << "" << true;
    QTest::newRow("error body") << answered << 503 << QByteArray(R"({"error": "维护中"})") << false << ""
                                << true;

    QByteArray atCap = good;
    // Pads the good body to exactly the limit. JSON allows blanks after the value, so it still
    // parses, and the one extra blank in the next row makes size the only difference.
    atCap.append(QByteArray(deskUpdateMaxAnswerBytes - good.size(), ' '));
    QTest::newRow("body at the limit") << answered << 200 << atCap << true << "2.0.0" << false;
    QTest::newRow("body over the limit") << answered << 200 << atCap + ' ' << false << "" << true;

    QTest::newRow("no answer") << int(DeskUpdateAnswer::Transport::failed) << 0 << QByteArray() << false << ""
                               << true;
    // Not counted, because no request was made; the checker therefore leaves its failure count and
    // back-off alone.
    QTest::newRow("expensive network refused")
        << int(DeskUpdateAnswer::Transport::networkUnavailable) << 0 << QByteArray() << false << "" << false;
}

void TestUpdateRules::readAnswer()
{
    QFETCH(int, transport);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QString, release);
    QFETCH(bool, counted);

    // The function gets neither the running version nor the site, so success here means a
    // well-formed answer; whether the release may be offered is for validRelease() to decide.
    const DeskUpdateResult result =
        deskReadUpdateAnswer({DeskUpdateAnswer::Transport(transport), status, body});
    QCOMPARE(result.success, success);
    QCOMPARE(result.release ? result.release->version : QString(), release);
    // "counted" says something about failures only, so the value in successful rows is not
    // compared.
    if (!success)
        QCOMPARE(result.counted, counted);
}

void TestUpdateRules::query_data()
{
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("qtArchitecture");
    QTest::addColumn<QString>("expected");
    // The path of the base address is kept and "updates" is added to it. Qt's name x86_64 becomes
    // x64 in the query.
    QTest::newRow("x86_64")
        << "https://updates.mewlin.example/v1/"
        << "x86_64"
        << "https://updates.mewlin.example/v1/updates?platform=linux&arch=x64&version=0.1.0";
    QTest::newRow("arm64 as Qt names it")
        << "https://updates.mewlin.example/"
        << "arm64"
        << "https://updates.mewlin.example/updates?platform=linux&arch=arm64&version=0.1.0";
}

void TestUpdateRules::query()
{
    QFETCH(QString, api);
    QFETCH(QString, qtArchitecture);
    QFETCH(QString, expected);
    // Compared as text, so the order platform, arch, version is part of what is tested.
    QCOMPARE(deskUpdateQuery(api, deskUpdateArchitecture(qtArchitecture), QStringLiteral("0.1.0")).toString(),
             expected);
}

void TestUpdateRules::settings_data()
{
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("usable");
    QTest::newRow("none") << ""
                          << "" << false;
    QTest::newRow("both") << "https://updates.mewlin.example/v1/" << site << true;
    // Both addresses are needed; an api address without a site is not usable.
    QTest::newRow("no site") << "https://updates.mewlin.example/v1/"
                             << "" << false;
    // The endpoint name is added to this address. Without the final slash plain joining would give
    // "v1updates", and resolving it as a relative address would replace "v1".
    QTest::newRow("api path without slash") << "https://updates.mewlin.example/v1" << site << false;
    QTest::newRow("api over http") << "http://updates.mewlin.example/" << site << false;
    // The request adds its own query, so a base address that already has one is refused.
    QTest::newRow("api with a query") << "https://updates.mewlin.example/?a=1" << site << false;
    QTest::newRow("site over http") << "https://updates.mewlin.example/"
                                    << "http://get.mewlin.example/" << false;
}

void TestUpdateRules::settings()
{
    QFETCH(QString, api);
    QFETCH(QString, site);
    QFETCH(bool, usable);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE((DeskUpdateSettings{api, site}.usable()), usable);

    // The environment overrides the built values, an empty variable included.
    qputenv("MEWLIN_UPDATE_API", api.toUtf8());
    qputenv("MEWLIN_UPDATE_SITE", site.toUtf8());
    // The built values differ from those in every row, so falling back to them, even for an empty
    // variable, would show up in the comparisons below.
    const DeskUpdateSettings overridden = DeskUpdateSettings::fromEnvironment(
        QStringLiteral("https://built.example/"), QStringLiteral("https://built.example/"));
    QCOMPARE(overridden.api, api);
    QCOMPARE(overridden.site, site);
    // Both have to go before the last check, which shows that the passed values are used when no
    // variable is set.
    qunsetenv("MEWLIN_UPDATE_API");
    qunsetenv("MEWLIN_UPDATE_SITE");
    QCOMPARE(DeskUpdateSettings::fromEnvironment(api, site).api, api);
}

void TestUpdateRules::alertNotes_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("short") << "修复了若干问题。\n更快。"
                           << "修复了若干问题。\n更快。";
    // Markup passes through as it is, neither interpreted nor removed.
    QTest::newRow("rich text stays text") << "<b>bold</b>"
                                          << "<b>bold</b>";
    const QString line = QStringLiteral("x");
    QStringList lines;
    for (int i = 0; i < 25; ++i)
        lines.append(line);
    // 25 lines are cut to the first 20. That is only 39 characters with the line breaks, so the
    // line limit applies well before the length limit.
    QTest::newRow("too many lines") << lines.join(u'\n') << lines.mid(0, 20).join(u'\n') + "…";
    // The ellipsis comes on top of the 1000 characters, which makes 1001 in all.
    QTest::newRow("too long") << QString(5000, u'a') << QString(1000, u'a') + "…";
    // A family emoji is one character of eleven code units; it is not split at the limit.
    const QString family = QStringLiteral("👩‍👩‍👧‍👦");
    // 995 and 11 make 1006 code units, so the limit of 1000 falls inside the emoji. It is dropped
    // whole, which leaves 995 characters and the ellipsis.
    QTest::newRow("cut between characters")
        << QString(995, u'a') + family + "bbb" << QString(995, u'a') + "…";
}

void TestUpdateRules::alertNotes()
{
    QFETCH(QString, notes);
    QFETCH(QString, shown);
    QCOMPARE(deskAlertNotes(notes), shown);
}

// Creates a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(TestUpdateRules)
#include "tst_updaterules.moc"
