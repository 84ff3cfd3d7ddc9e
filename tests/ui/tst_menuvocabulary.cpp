#include "ui/model/PetMenuVocabulary.h"

#include <QtTest>

class TestMenuVocabulary : public QObject {
    Q_OBJECT
private slots:
    void keyboardSkins();
    void actions();
    void displays();
};

void TestMenuVocabulary::keyboardSkins()
{
    QCOMPARE(
        allCases<DeskKeyboardSkin>(),
        (QList<DeskKeyboardSkin>{DeskKeyboardSkin::amber, DeskKeyboardSkin::ice, DeskKeyboardSkin::dusk}));
    const QStringList raws{"amber", "ice", "dusk"};
    for (int i = 0; i < raws.size(); ++i)
        QCOMPARE(fromRaw<DeskKeyboardSkin>(raws[i]), allCases<DeskKeyboardSkin>()[i]);
    QCOMPARE(fromRaw<DeskKeyboardSkin>(QStringLiteral("Amber")), std::nullopt);
    QCOMPARE(fromRaw<DeskKeyboardSkin>(QString()), std::nullopt);
}

void TestMenuVocabulary::actions()
{
    const QStringList raws{"stretch", "sit", "jump", "rollover", "run"};
    QCOMPARE(allCases<PetAction>().size(), raws.size());
    for (int i = 0; i < raws.size(); ++i)
        QCOMPARE(fromRaw<PetAction>(raws[i]), allCases<PetAction>()[i]);
    QCOMPARE(fromRaw<PetAction>(QStringLiteral("Run")), std::nullopt);
}

void TestMenuVocabulary::displays()
{
    const PetMenuDisplay a{7, QStringLiteral("DP-1"), true};
    QVERIFY(a == (PetMenuDisplay{7, QStringLiteral("DP-1"), true}));
    QVERIFY(a != (PetMenuDisplay{7, QStringLiteral("DP-1"), false}));
}

QTEST_GUILESS_MAIN(TestMenuVocabulary)
#include "tst_menuvocabulary.moc"
