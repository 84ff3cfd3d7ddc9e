// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"
#include "society/model/DeskCompany.h"

#include <QtTest>

#include <cmath>

// Checks the rules for cats keeping company by calling them directly with plain values, so no
// window, clock or page takes part. Qt Test runs each `_data` slot first and then the slot of the
// same name once for each row, with QFETCH picking the columns by name. The random draw and the
// time since the last meeting are ordinary inputs here; only the style durations use a generator.
// The metatype declarations let the project's own types, and the optional, serve as columns.
Q_DECLARE_METATYPE(DeskCompany)
Q_DECLARE_METATYPE(DeskCompanyChoice)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(DeskVisitRules::Candidate)

class TestCompany : public QObject {
    Q_OBJECT
private slots:
    void styles();
    void affinityAndDelay_data();
    void affinityAndDelay();
    void choose_data();
    void choose();
    void visitStyle_data();
    void visitStyle();
    void arrival_data();
    void arrival();
    void ordering_data();
    void ordering();
};

// Raw names must survive a round trip and match by case: "Chase" is refused. The fixed durations
// are compared exactly, while cuddle is drawn from the generator and so checked 20 times against
// its range of 5200 to 7800.
void TestCompany::styles()
{
    SystemRandom random(7);
    for (DeskCompany s : {DeskCompany::cuddle, DeskCompany::spar, DeskCompany::chase, DeskCompany::tease,
                          DeskCompany::observe, DeskCompany::leave})
        QCOMPARE(deskCompanyFromRaw(rawValue(s)), s);
    QVERIFY(!deskCompanyFromRaw(QStringLiteral("Chase")));
    QVERIFY(!deskCompanyFromRaw(QString()));
    QCOMPARE(duration(DeskCompany::chase, random), 8200.0);
    QCOMPARE(duration(DeskCompany::observe, random), 3700.0);
    QCOMPARE(duration(DeskCompany::leave, random), 3850.0);
    for (int i = 0; i < 20; ++i) {
        const double d = duration(DeskCompany::cuddle, random);
        QVERIFY(d >= 5200 && d <= 7800);
    }
}

// The rows without family fit 0.25 plus 0.1 a round, so 4 rounds give 0.65. Family starts at 0.73,
// and 5 rounds would reach 1.23 but for the cap at 1. The delays fit 14 - 6 * affinity: 14 - 6 *
// 0.65 = 10.1.
void TestCompany::affinityAndDelay_data()
{
    QTest::addColumn<bool>("family");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<double>("affinity");
    QTest::addColumn<double>("delay");
    QTest::newRow("strangers") << false << 0 << 0.25 << 12.5;
    QTest::newRow("negative rounds count as none") << false << -3 << 0.25 << 12.5;
    QTest::newRow("friends") << false << 4 << 0.65 << 10.1;
    QTest::newRow("family capped") << true << 5 << 1.0 << 8.0;
    QTest::newRow("family fresh") << true << 0 << 0.73 << 9.62;
}

void TestCompany::affinityAndDelay()
{
    QFETCH(bool, family);
    QFETCH(int, rounds);
    QFETCH(double, affinity);
    QFETCH(double, delay);
    // The computed affinity, not the expected one, goes into returnDelay, so the two functions are
    // tested as a chain. The tolerance absorbs binary rounding of decimals such as 0.65.
    const double a = DeskCompanyChoices::affinity(family, rounds);
    QVERIFY(std::abs(a - affinity) < 1e-9);
    QVERIFY(std::abs(DeskCompanyChoices::returnDelay(a) - delay) < 1e-9);
}

void TestCompany::choose_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("room");
    QTest::addColumn<double>("affinity");
    // Empty means no earlier meeting, which differs from 0.0, a meeting just now.
    QTest::addColumn<std::optional<double>>("sinceLast");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("observed");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<DeskCompanyChoice>("choice");
    const std::optional<double> none;
    QTest::newRow("well placed strangers play")
        << 1.0 << 1.0 << 0.25 << none << 0 << false << false << DeskCompanyChoice::play;
    // Full affinity and a manual visit do not lift the limit: with 2 rounds played the answer is
    // still to leave.
    QTest::newRow("two rounds leave")
        << 1.0 << 1.0 << 1.0 << none << 2 << false << true << DeskCompanyChoice::leave;
    QTest::newRow("too far leaves") << 1.85 << 1.0 << 1.0 << none << 0 << false << true
                                    << DeskCompanyChoice::leave;
    QTest::newRow("too close observes")
        << 0.4 << 1.0 << 0.25 << none << 0 << false << false << DeskCompanyChoice::observe;
    QTest::newRow("no room observes")
        << 1.0 << 0.1 << 0.25 << none << 0 << false << false << DeskCompanyChoice::observe;
    // Same numbers as the row before, but the pair has already observed once, so a lack of room
    // now ends the meeting instead of repeating the observation.
    QTest::newRow("no room after observing leaves")
        << 1.0 << 0.1 << 0.25 << none << 0 << true << false << DeskCompanyChoice::leave;
    // The optional is spelled out because a row's values must have exactly the column's type; a
    // bare 0.0 would be a double and stop the test.
    QTest::newRow("met just now observes") << 1.0 << 1.0 << 0.25 << std::optional<double>(0.0) << 1 << false
                                           << false << DeskCompanyChoice::observe;
    QTest::newRow("observed then plays again")
        << 1.0 << 1.0 << 0.25 << std::optional<double>(40.0) << 1 << true << false << DeskCompanyChoice::play;
    // Comparisons with NaN are false, so a limit test alone could let it through as a good
    // position. It has to end in leaving.
    QTest::newRow("not a number") << qQNaN() << qQNaN() << 0.25 << none << 0 << false << false
                                  << DeskCompanyChoice::leave;
}

void TestCompany::choose()
{
    QFETCH(double, distance);
    QFETCH(double, room);
    QFETCH(double, affinity);
    QFETCH(std::optional<double>, sinceLast);
    QFETCH(int, rounds);
    QFETCH(bool, observed);
    QFETCH(bool, manual);
    QFETCH(DeskCompanyChoice, choice);
    QCOMPARE(DeskCompanyChoices::choose(distance, room, affinity, sinceLast, rounds, observed, manual),
             choice);
}

// The draw r is compared with a half-open limit: for automatic family visits 0.19 still cuddles
// and 0.2 already teases; for others 0.69 chases and 0.7 spars. A manual family visit teases even
// at 0.1, where an automatic one would cuddle.
void TestCompany::visitStyle_data()
{
    QTest::addColumn<bool>("family");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<double>("r");
    QTest::addColumn<DeskCompany>("style");
    QTest::newRow("family manual") << true << true << 0.1 << DeskCompany::tease;
    QTest::newRow("family automatic cuddles") << true << false << 0.19 << DeskCompany::cuddle;
    QTest::newRow("family automatic teases") << true << false << 0.2 << DeskCompany::tease;
    QTest::newRow("others chase") << false << true << 0.69 << DeskCompany::chase;
    QTest::newRow("others spar") << false << false << 0.7 << DeskCompany::spar;
}

void TestCompany::visitStyle()
{
    QFETCH(bool, family);
    QFETCH(bool, manual);
    QFETCH(double, r);
    QFETCH(DeskCompany, style);
    QCOMPARE(DeskVisitRules::style(family, manual, r), style);
}

// The reach is wider across than up or down: 48 across arrives, yet 34 vertically does not. The
// rows bracket the limits (48 to 50, 30 to 34) without fixing their exact values.
void TestCompany::arrival_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<bool>("arrived");
    QTest::newRow("on the spot") << 0.0 << 0.0 << true;
    QTest::newRow("48 across") << -48.0 << 0.0 << true;
    QTest::newRow("50 across") << 50.0 << 0.0 << false;
    QTest::newRow("30 below") << 0.0 << -30.0 << true;
    QTest::newRow("34 above") << 0.0 << 34.0 << false;
}

void TestCompany::arrival()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(bool, arrived);
    QCOMPARE(DeskVisitRules::arrived(dx, dy), arrived);
}

void TestCompany::ordering_data()
{
    using C = DeskVisitRules::Candidate;
    QTest::addColumn<C>("a");
    QTest::addColumn<C>("b");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("mother");
    QTest::addColumn<bool>("aFirst");
    // In a Candidate the first number is the distance, then come the flags for the mother's kitten
    // and the last partner, then when the two last met. Fields left out keep their defaults.
    QTest::newRow("nearer first") << C{100} << C{200} << true << false << true;
    QTest::newRow("last partner last") << C{100, false, true} << C{200} << false << false << false;
    // The smaller last number is the older meeting, so b with 10 goes before a with 50 although it
    // is twice as far away. A 0 stands for never met and comes before both.
    QTest::newRow("longest waiting first")
        << C{100, false, false, 50} << C{200, false, false, 10} << false << false << false;
    QTest::newRow("never met first") << C{200, false, false, 0} << C{100, false, false, 10} << false << false
                                     << true;
    QTest::newRow("mother's kitten first") << C{200, true} << C{100} << true << true << true;
    QTest::newRow("automatic mother by distance") << C{200, true} << C{100} << false << true << false;
    QTest::newRow("manual ignores history") << C{100, false, true, 50} << C{200} << true << false << true;
}

void TestCompany::ordering()
{
    using C = DeskVisitRules::Candidate;
    QFETCH(C, a);
    QFETCH(C, b);
    QFETCH(bool, manual);
    QFETCH(bool, mother);
    QFETCH(bool, aFirst);
    QCOMPARE(DeskVisitRules::before(a, b, manual, mother), aFirst);
    // Swapping the candidates must flip the answer, as a sort needs. A row with two equal
    // candidates cannot be added: both calls would then be the same and could not give opposite
    // results.
    QCOMPARE(DeskVisitRules::before(b, a, manual, mother), !aFirst);
}

QTEST_GUILESS_MAIN(TestCompany)
#include "tst_company.moc"
