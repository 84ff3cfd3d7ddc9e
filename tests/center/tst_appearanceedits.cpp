// SPDX-License-Identifier: GPL-3.0-or-later
// The quick-outfit controls' rules: every write over a look (defaults never stored, the side effects of
// fur, eyes, white paws, neckwear, bandana and garment choices, emptied maps), the base colour read and
// written, the reset with and without a weekly wardrobe, and the option tiles' pictures and colours.
#include "center/model/DeskAppearanceEdits.h"
#include "center/model/DeskOutfitOptions.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>

using Edit = std::function<DeskAppearance(const DeskAppearance&)>;
// Lets a std::function travel through the QtTest data table, so that a row can hold the edit
// itself between the look before and the look after.
Q_DECLARE_METATYPE(Edit)

namespace E = DeskAppearanceEdits;

namespace {

// The default look with the fields of `json` (an object's members without braces) over it.
DeskAppearance look(const QByteArray& json)
{
    QJsonObject object{{"eyes", "amber"}, {"fur", "black"}, {"accessory", "none"}, {"cursor", "system"}};
    const QJsonObject given = QJsonDocument::fromJson("{" + json + "}").object();
    for (auto it = given.begin(); it != given.end(); ++it)
        object.insert(it.key(), it.value());
    const auto parsed = DeskAppearance::fromJson(object);
    // A look that fromJson refuses ends the run and names the fixture. If it fell back to a
    // default instead, a bad "before" and a bad "after" could compare equal and the row would
    // pass.
    if (!parsed)
        qFatal("bad look fixture: %s", json.constData());
    return *parsed;
}

// The look as compact JSON, for the messages of failed comparisons.
QByteArray text(const DeskAppearance& look)
{
    return QJsonDocument(look.toJson()).toJson(QJsonDocument::Compact);
}

// Wraps a choice in a customization row as an Edit. The lambda keeps the three pointers and not
// the text, so the arguments have to be string literals or live as long as the table.
Edit custom(const char* key, const char* value, const char* fallback)
{
    return [=](const DeskAppearance& a) {
        return E::setCustomization(a, QString::fromUtf8(key), QString::fromUtf8(value),
                                   QString::fromUtf8(fallback));
    };
}

// Takes a component from 0 to 1 to the nearest byte: 0.6075 * 255 = 154.9 gives 155.
int byte(double component)
{
    return int(std::round(component * 255));
}

} // namespace

// The edits take a look and return a new one, so no row depends on another and no model or scene
// is needed. The _data slots hold the cases, and the slot of the same name runs once per row.
class TestAppearanceEdits : public QObject {
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void customizationReading_data();
    void customizationReading();
    void reset_data();
    void reset();
    void baseColorShown_data();
    void baseColorShown();
    void baseColorWritten_data();
    void baseColorWritten();
    void tilePictures_data();
    void tilePictures();
    void tablesAndLists();
};

void TestAppearanceEdits::edits_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("after");

    // The tile fields are plain strings that always hold an id. The pointer to member picks the
    // field, and the rows show which side effects come with it.
    const auto select = [](QString DeskAppearance::*field, const char* value) -> Edit {
        return [=](const DeskAppearance& a) { return E::select(a, field, QString::fromUtf8(value)); };
    };
    // These fields are optional: choosing the fallback clears the field, so a look never stores
    // its own default.
    const auto selection = [](std::optional<QString> DeskAppearance::*field, const char* value,
                              const char* fallback) -> Edit {
        return [=](const DeskAppearance& a) {
            return E::setSelection(a, field, QString::fromUtf8(value), QString::fromUtf8(fallback));
        };
    };
    // A box stores true or nothing at all; false is not written.
    const auto toggle = [](std::optional<bool> DeskAppearance::*field, bool on) -> Edit {
        return [=](const DeskAppearance& a) { return E::toggle(a, field, on); };
    };
    // White paws have an edit of their own because they also touch the sock keys in the map.
    const auto paws = [](bool on) -> Edit {
        return [=](const DeskAppearance& a) { return E::setWhitePaws(a, on); };
    };

    // Tiles.
    QTest::newRow("fur clears the colour and lightColor")
        << QByteArray(R"("baseColor":"#ff0000","customization":{"lightColor":"#fff","paint":"x"})")
        << select(&DeskAppearance::fur, "calico")
        << QByteArray(R"("fur":"calico","customization":{"paint":"x"})");
    // The fur does not change, yet the own colour goes: clicking the worn fur is a way back to its
    // preset. The map stays behind empty, as its last key was removed by a tile.
    QTest::newRow("the same fur again still clears")
        << QByteArray(R"("fur":"calico","baseColor":"#ff0000","customization":{"lightColor":"#fff"})")
        << select(&DeskAppearance::fur, "calico") << QByteArray(R"("fur":"calico","customization":{})");
    QTest::newRow("eyes drop both eye keys, an emptied map stays")
        << QByteArray(R"("customization":{"leftEye":"a","rightEye":"b"})")
        << select(&DeskAppearance::eyes, "ice") << QByteArray(R"("eyes":"ice","customization":{})");
    // With no map there is nothing to drop, and the edit must not create an empty one, since that
    // would count as a different look.
    QTest::newRow("eyes without a map")
        << QByteArray() << select(&DeskAppearance::eyes, "amber") << QByteArray();
    // The colour and the eye key belong to fur and eyes, so another tile has to leave them alone.
    QTest::newRow("accessory touches nothing else")
        << QByteArray(R"("baseColor":"#010203","customization":{"leftEye":"a"})")
        << select(&DeskAppearance::accessory, "frog")
        << QByteArray(R"("accessory":"frog","baseColor":"#010203","customization":{"leftEye":"a"})");
    QTest::newRow("an unknown id is stored as chosen")
        << QByteArray() << select(&DeskAppearance::cursor, "brush") << QByteArray(R"("cursor":"brush")");

    // Rows with a default.
    QTest::newRow("pattern preset stores nothing")
        << QByteArray(R"("pattern":"tabby")") << selection(&DeskAppearance::pattern, "preset", "preset")
        << QByteArray();
    QTest::newRow("tail tip none stores nothing")
        << QByteArray(R"("tailTip":"white")") << selection(&DeskAppearance::tailTip, "none", "none")
        << QByteArray();
    QTest::newRow("collar none stores nothing")
        << QByteArray(R"("collar":"rose")") << selection(&DeskAppearance::collar, "none", "none")
        << QByteArray();
    QTest::newRow("build normal stores nothing")
        << QByteArray(R"("build":"slim")") << selection(&DeskAppearance::build, "normal", "normal")
        << QByteArray();
    // Round differs from the fallback normal and is therefore stored, while normal in the row
    // before clears the field.
    QTest::newRow("build round") << QByteArray() << selection(&DeskAppearance::build, "round", "normal")
                                 << QByteArray(R"("build":"round")");

    // Boxes.
    QTest::newRow("white bib ticked")
        << QByteArray() << toggle(&DeskAppearance::whiteBib, true) << QByteArray(R"("whiteBib":true)");
    QTest::newRow("white bib unticked stores nothing")
        << QByteArray(R"("whiteBib":true)") << toggle(&DeskAppearance::whiteBib, false) << QByteArray();
    // A false from an older or foreign look is cleaned up as well: after the edit the key is
    // absent and not false.
    QTest::newRow("tag unticked from a stored false")
        << QByteArray(R"("tag":false)") << toggle(&DeskAppearance::tag, false) << QByteArray();
    // All four sock keys go because the white paws replace them. The bag shows that other keys in
    // the map survive.
    QTest::newRow("white paws drop the socks")
        << QByteArray(
               R"("customization":{"sockLF":"1","sockRF":"2","sockLH":"3","sockRH":"4","bag":"fish-bag"})")
        << paws(true) << QByteArray(R"("whitePaws":true,"customization":{"bag":"fish-bag"})");
    // The socks are dropped when the box is unticked too, not just when it is ticked.
    QTest::newRow("white paws cleared, emptied map stays")
        << QByteArray(R"("whitePaws":true,"customization":{"sockLF":"1"})") << paws(false)
        << QByteArray(R"("customization":{})");

    // Customization rows.
    QTest::newRow("bell without a collar")
        << QByteArray() << custom("neckwear", "bell", "none")
        << QByteArray(R"("collar":"brick","tag":true,"customization":{"neckwear":"bell"})");
    // A bell hangs on a collar. In the row before, none is stored and brick is filled in; here
    // teal is kept. The tag is switched on in both cases.
    QTest::newRow("bell with a collar")
        << QByteArray(R"("collar":"teal")") << custom("neckwear", "bell", "none")
        << QByteArray(R"("collar":"teal","tag":true,"customization":{"neckwear":"bell"})");
    // The side effects belong to the change to a bell and not to the bell itself. It is already
    // worn here, so the missing collar and tag are not filled in.
    QTest::newRow("bell chosen twice changes nothing else")
        << QByteArray(R"("customization":{"neckwear":"bell"})") << custom("neckwear", "bell", "none")
        << QByteArray(R"("customization":{"neckwear":"bell"})");
    QTest::newRow("scarf the first time")
        << QByteArray() << custom("neckwear", "scarf", "none")
        << QByteArray(R"("customization":{"neckwear":"scarf","bandanaStyle":"gingham"})");
    // Gingham is just the starting style: mist from an earlier scarf is kept.
    QTest::newRow("scarf keeps a stored style")
        << QByteArray(R"("customization":{"bandanaStyle":"mist"})") << custom("neckwear", "scarf", "none")
        << QByteArray(R"("customization":{"neckwear":"scarf","bandanaStyle":"mist"})");
    // The colour was chosen for the old style, so it does not carry over to daisies.
    QTest::newRow("a new bandana style drops its colour")
        << QByteArray(R"("customization":{"bandanaStyle":"mist","bandanaColor":"#123456"})")
        << custom("bandanaStyle", "daisies", "")
        << QByteArray(R"("customization":{"bandanaStyle":"daisies"})");
    // Choosing the worn style again is no change, and so the user's colour stays. Fur works the
    // other way round and clears its colour each time.
    QTest::newRow("the same bandana style keeps it")
        << QByteArray(R"("customization":{"bandanaStyle":"mist","bandanaColor":"#123456"})")
        << custom("bandanaStyle", "mist", "")
        << QByteArray(R"("customization":{"bandanaStyle":"mist","bandanaColor":"#123456"})");
    // The empty id equals the empty fallback, so the key is removed. That is a change from mist,
    // and the colour goes with it, while the scarf remains.
    QTest::newRow("原版 removes the style and its colour")
        << QByteArray(
               R"("customization":{"bandanaStyle":"mist","bandanaColor":"#123456","neckwear":"scarf"})")
        << custom("bandanaStyle", "", "") << QByteArray(R"("customization":{"neckwear":"scarf"})");
    // A garment and a profession exclude each other, and the later choice wins.
    QTest::newRow("a garment replaces a profession")
        << QByteArray(R"("customization":{"profession":"chef"})") << custom("garment", "bee", "none")
        << QByteArray(R"("customization":{"garment":"bee"})");
    // None is the fallback, so just the garment key goes. Taking a garment off is no reason to end
    // the profession.
    QTest::newRow("garment none keeps the profession")
        << QByteArray(R"("customization":{"profession":"chef","garment":"bee"})")
        << custom("garment", "none", "none") << QByteArray(R"("customization":{"profession":"chef"})");
    // A row that removes the last key removes the map as well, while the tiles and the white-paws
    // box leave an empty one. The two results compare as different looks.
    QTest::newRow("the last key removed leaves no map") << QByteArray(R"("customization":{"bag":"fish-bag"})")
                                                        << custom("bag", "none", "none") << QByteArray();
    // Keys that these controls do not know have to pass through untouched, or one choice would
    // lose parts of the look.
    QTest::newRow("unknown keys survive a row")
        << QByteArray(R"("customization":{"paint":"p","stripe":"s"})") << custom("bag", "camera-bag", "none")
        << QByteArray(R"("customization":{"paint":"p","stripe":"s","bag":"camera-bag"})");

    // Colour.
    QTest::newRow("使用预设色") << QByteArray(R"("baseColor":"#zzzzzz")")
                                << Edit([](const DeskAppearance& a) { return E::usePresetColor(a); })
                                << QByteArray();
    // A component that is not a number has no hex form, so the look comes back as it was, with its
    // earlier colour and not with none.
    QTest::newRow("a colour that cannot be expressed writes nothing")
        << QByteArray(R"("baseColor":"#010203")") << Edit([](const DeskAppearance& a) {
               return E::setBaseColor(a, {qQNaN(), 0, 0});
           })
        << QByteArray(R"("baseColor":"#010203")");
}

void TestAppearanceEdits::edits()
{
    QFETCH(QByteArray, before);
    QFETCH(Edit, edit);
    QFETCH(QByteArray, after);
    const DeskAppearance result = edit(look(before));
    // The whole looks are compared, so a row also fails on a side effect that it does not list.
    // The message shows the look that the edit gave.
    QVERIFY2(result == look(after), text(result).constData());
}

void TestAppearanceEdits::customizationReading_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("key");
    // The value shown when nothing is stored, which each row of the controls passes in for itself.
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no map") << QByteArray() << "neckwear"
                            << "none"
                            << "none";
    // An empty fallback is a real result: it is the id of the bandana style 原版.
    QTest::newRow("absent key") << QByteArray(R"("customization":{"bag":"fish-bag"})") << "bandanaStyle"
                                << ""
                                << "";
    QTest::newRow("stored") << QByteArray(R"("customization":{"bag":"fish-bag"})") << "bag"
                            << "none"
                            << "fish-bag";
    // A profession takes the garment's place, so the row shows none although bee is still stored.
    // Reading does not remove it.
    QTest::newRow("garment under a profession")
        << QByteArray(R"("customization":{"garment":"bee","profession":"chef"})") << "garment"
        << "none"
        << "none";
    // The text none counts as no profession, just like an absent key, and the garment shows again.
    QTest::newRow("garment under profession none")
        << QByteArray(R"("customization":{"garment":"bee","profession":"none"})") << "garment"
        << "none"
        << "bee";
    // Reading does not check the value against the options. The picker then finds no entry for
    // cape and marks nothing.
    QTest::newRow("an unknown value is shown as stored")
        << QByteArray(R"("customization":{"neckwear":"cape"})") << "neckwear"
        << "none"
        << "cape";
}

void TestAppearanceEdits::customizationReading()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, key);
    QFETCH(QString, fallback);
    QFETCH(QString, shown);
    // Reads through the same function that the rows use, so this is what a picker receives as its
    // current value.
    QCOMPARE(E::customization(look(stored), key, fallback), shown);
}

void TestAppearanceEdits::reset_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("weekly");
    // Whether the reset button can be pressed, which is the case when the reset would change the
    // look.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("default look") << QByteArray() << "恢复默认装扮" << false << false << QByteArray();
    // The reset keeps the weekly wardrobe, and there is nothing else here to remove, so the button
    // is off.
    QTest::newRow("only a weekly wardrobe")
        << QByteArray(R"("customization":{"weeklyWardrobe":"w"})") << "恢复基础装扮" << true << false
        << QByteArray(R"("customization":{"weeklyWardrobe":"w"})");
    // Just the weekly key is carried over. The bag in the same map goes, and so do the skin id and
    // the breed, which no control of these pages writes.
    QTest::newRow("weekly with more")
        << QByteArray(
               R"("eyes":"ice","skinID":"s","breed":"b","customization":{"weeklyWardrobe":"w","bag":"fish-bag"})")
        << "恢复基础装扮" << true << true << QByteArray(R"("customization":{"weeklyWardrobe":"w"})");
    QTest::newRow("custom look")
        << QByteArray(R"("fur":"calico","build":"round","whitePaws":true,"customization":{"paint":"p"})")
        << "恢复默认装扮" << false << true << QByteArray();
    // Choosing eyes can leave such an empty map. It compares as different from no map, so the
    // reset is offered although the cat looks like the default.
    QTest::newRow("an empty map differs from none")
        << QByteArray(R"("customization":{})") << "恢复默认装扮" << false << true << QByteArray();
}

void TestAppearanceEdits::reset()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, title);
    QFETCH(bool, weekly);
    QFETCH(bool, enabled);
    QFETCH(QByteArray, after);
    const DeskAppearance current = look(before);
    QCOMPARE(E::resetTitle(current), title);
    QCOMPARE(E::hasWeeklyWardrobe(current), weekly);
    // The text depends on the weekly wardrobe alone and is asked for even where the button is off.
    QCOMPARE(E::resetMessage(current),
             weekly ? QStringLiteral("当前猫咪的基础装扮将恢复为默认设置。每日造型由「一周穿搭」决定。")
                    : QStringLiteral("当前猫咪的自定义装扮将恢复为默认设置。"));
    QCOMPARE(E::canReset(current), enabled);
    // The result is compared as a whole, so anything left over from the old look fails the row.
    QVERIFY2(E::resetLook(current) == look(after), text(E::resetLook(current)).constData());
}

void TestAppearanceEdits::baseColorShown_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<quint32>("shown");

    QTest::newRow("calico preset") << QByteArray(R"("fur":"calico")") << 0xEAD8BDu;
    // Vanilla has a base colour apart from the one that its tile shows, so the tile's tone cannot
    // stand in for the preset.
    QTest::newRow("vanilla preset, not its tile") << QByteArray(R"("fur":"vanilla")") << 0xD8BC99u;
    // A fur without a preset gets 17181D, the same value that an unreadable colour gets below.
    QTest::newRow("an unknown fur") << QByteArray(R"("fur":"tiger")") << 0x17181Du;
    QTest::newRow("stored") << QByteArray(R"("fur":"calico","baseColor":"#ff0000")") << 0xFF0000u;
    QTest::newRow("upper case") << QByteArray(R"("baseColor":"#A0B0C0")") << 0xA0B0C0u;
    // Nothing is left once the first character is gone. The stored text still counts as a colour
    // of its own, so the result is 17181D and not the preset of the white fur.
    QTest::newRow("only #") << QByteArray(R"("fur":"white","baseColor":"#")") << 0x17181Du;
    QTest::newRow("not hex") << QByteArray(R"("baseColor":"#zzzzzz")") << 0x17181Du;
    // Ten hex digits are 40 bits, which do not fit, so the text counts as unreadable and is not
    // cut down.
    QTest::newRow("wider than 32 bits") << QByteArray(R"("baseColor":"#1234567890")") << 0x17181Du;
    // Eight digits still fit into 32 bits: of ff102030 the top byte ff is dropped and 102030
    // remains.
    QTest::newRow("32 bits, the top byte ignored") << QByteArray(R"("baseColor":"#ff102030")") << 0x102030u;
    // There is no check for the #: x00ff00 loses its x and reads as 00ff00.
    QTest::newRow("the first character is dropped whatever it is")
        << QByteArray(R"("baseColor":"x00ff00")") << 0x00FF00u;
}

void TestAppearanceEdits::baseColorShown()
{
    QFETCH(QByteArray, stored);
    QFETCH(quint32, shown);
    QCOMPARE(E::baseColor(look(stored)), shown);
}

void TestAppearanceEdits::baseColorWritten_data()
{
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<QString>("stored");

    QTest::newRow("pure red") << 1.0 << 0.0 << 0.0 << "#ff0000";
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex. Cutting it off would give 7f.
    QTest::newRow("0.5 gives 80") << 0.5 << 0.5 << 0.5 << "#808080";
    // 1.2 is held at 1 and gives ff, -0.3 is held at 0 and gives 00, and 0.25 * 255 = 63.75 rounds
    // to 64, which is 40.
    QTest::newRow("clamped outside sRGB") << 1.2 << -0.3 << 0.25 << "#ff0040";
    // The empty text stands for no value; the test turns a missing result into it with value_or().
    QTest::newRow("not a number") << qQNaN() << 0.0 << 0.0 << "";
}

void TestAppearanceEdits::baseColorWritten()
{
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(QString, stored);
    QCOMPARE(E::baseColorText({red, green, blue}).value_or(QString()), stored);
    // The look starts without an own colour, so for the row that is not a number it has to end
    // without one as well.
    const DeskAppearance after = E::setBaseColor(look(R"("fur":"calico")"), {red, green, blue});
    QCOMPARE(after.baseColor.value_or(QString()), stored);
    // The dependence runs one way: choosing a fur clears the colour, but choosing a colour keeps
    // the fur.
    QCOMPARE(after.fur, QStringLiteral("calico"));
}

void TestAppearanceEdits::tilePictures_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("dark");
    // Whether the file exists is passed in as a flag, so the choice between picture and swatch is
    // tested without any files.
    QTest::addColumn<bool>("pictureExists");
    // The kind goes through the table as an int, which needs no registration of the enum as a meta
    // type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("symbol");
    // The colour of the symbol, or the swatch's tones; then iris and pupil with their sizes (0: none).
    QTest::addColumn<QList<quint32>>("colors");
    QTest::addColumn<quint32>("iris");
    QTest::addColumn<int>("irisSize");
    QTest::addColumn<quint32>("pupil");
    QTest::addColumn<int>("pupilSize");

    using P = DeskTilePicture;
    QTest::newRow("thumbnail present")
        << "accessory"
        << "frog" << false << true << int(P::thumbnail) << "" << QList<quint32>{} << 0u << 0 << 0u << 0;
    // The same option as in the row before, now without its file: it falls back to a swatch in its
    // own tone.
    QTest::newRow("thumbnail missing")
        << "accessory"
        << "frog" << false << false << int(P::swatch) << "" << QList<quint32>{0xA48188} << 0u << 0 << 0u << 0;
    // An option with a symbol stays with it even when a picture is said to exist.
    QTest::newRow("symbol, never a picture")
        << "accessory"
        << "glasses" << false << true << int(P::symbolImage) << "sunglasses.fill" << QList<quint32>{0x434956}
        << 0u << 0 << 0u << 0;
    QTest::newRow("bow") << "accessory"
                         << "bow" << false << true << int(P::symbolImage) << "gift"
                         << QList<quint32>{0xBF647F} << 0u << 0 << 0u << 0;
    QTest::newRow("brush light") << "cursor"
                                 << "brush" << false << false << int(P::symbolImage) << "paintbrush.pointed"
                                 << QList<quint32>{0x956347} << 0u << 0 << 0u << 0;
    // In the dark the tone 655D76 is lifted by 0.35 to 9B96A6; tablesAndLists() checks the same
    // step in detail.
    QTest::newRow("system dark, lifted") << "cursor"
                                         << "system" << true << false << int(P::symbolImage) << "cursorarrow"
                                         << QList<quint32>{0x9B96A6} << 0u << 0 << 0u << 0;
    // The pupil lies over the iris and has to be the smaller of the two, or it would cover it.
    QTest::newRow("cartoon: iris 12, pupil 9")
        << "eyes"
        << "cartoon" << false << false << int(P::swatch) << "" << QList<quint32>{0xF8F6EC} << 0xC8CE6Bu << 12
        << 0x121218u << 9;
    // A pupil does not need an iris, so the two are separate optional values with their own sizes.
    QTest::newRow("white: pupil 8, no iris") << "eyes"
                                             << "white" << true << false << int(P::swatch) << ""
                                             << QList<quint32>{0xFAF9F6} << 0u << 0 << 0x1C1B22u << 8;
    QTest::newRow("amber: plain") << "eyes"
                                  << "amber" << false << false << int(P::swatch) << ""
                                  << QList<quint32>{0xE5AB44} << 0u << 0 << 0u << 0;
    // Two tones make a gradient, and their order matters because the lists are compared entry by
    // entry.
    QTest::newRow("ginger: two stops") << "fur"
                                       << "ginger" << true << false << int(P::swatch) << ""
                                       << QList<quint32>{0xD58B54, 0xA65B2F} << 0u << 0 << 0u << 0;
}

void TestAppearanceEdits::tilePictures()
{
    QFETCH(QString, field);
    QFETCH(QString, id);
    QFETCH(bool, dark);
    QFETCH(bool, pictureExists);
    QFETCH(int, kind);
    QFETCH(QString, symbol);
    QFETCH(QList<quint32>, colors);
    QFETCH(quint32, iris);
    QFETCH(int, irisSize);
    QFETCH(quint32, pupil);
    QFETCH(int, pupilSize);

    // Any field name other than these three leads to the cursor options, so a misspelt field fails
    // at the id lookup below.
    const QList<DeskOutfitOption>& options = field == u"eyes"        ? eyeOptions()
                                             : field == u"fur"       ? furOptions()
                                             : field == u"accessory" ? headAccessories()
                                                                     : cursorOptions();
    const auto option =
        std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.id == id; });
    // Has to come before the iterator is used: an id that is not in the table leaves it at the
    // end.
    QVERIFY(option != options.end());
    const DeskTilePicture picture = tilePicture(*option, dark, pictureExists);
    // Packs the three components into RRGGBB, so that rows can give colours as hex numbers and
    // rounding noise in the doubles does not matter.
    const auto rgb = [](const DeskRgb& c) {
        return quint32(byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue));
    };
    QCOMPARE(int(picture.kind), kind);
    QCOMPARE(picture.symbol, symbol);
    QList<quint32> shown;
    if (picture.kind == DeskTilePicture::symbolImage)
        shown.append(rgb(picture.tint));
    // The tones are added for symbols too, so a symbol row with one colour also checks that its
    // picture carries no tones besides the tint.
    for (const DeskRgb& tone : picture.tones)
        shown.append(rgb(tone));
    QCOMPARE(shown, colors);
    // A missing iris is read as 0, which is also black. The size in the next check tells the two
    // apart.
    QCOMPARE(picture.iris ? rgb(*picture.iris) : 0u, iris);
    QCOMPARE(int(picture.irisSize), irisSize);
    QCOMPARE(picture.pupil ? rgb(*picture.pupil) : 0u, pupil);
    QCOMPARE(int(picture.pupilSize), pupilSize);
}

void TestAppearanceEdits::tablesAndLists()
{
    // 655D76 lifted 0.35: about 155, 150, 166.
    const DeskRgb lifted = DeskOutfitOption::color(0x655D76, 0.35);
    // Each part moves 0.35 of its way to 1. Red 101 / 255 = 0.3961 becomes 0.3961 * 0.65 + 0.35 =
    // 0.6075. Four decimals are compared because rounding to bytes alone would let a slightly
    // wrong lift pass.
    QCOMPARE(qRound(lifted.red * 10000), 6075);
    QCOMPARE(qRound(lifted.green * 10000), 5871);
    QCOMPARE(qRound(lifted.blue * 10000), 6508);
    QCOMPARE((QList<int>{byte(lifted.red), byte(lifted.green), byte(lifted.blue)}),
             (QList<int>{155, 150, 166}));

    // Every symbol option has a tone; ten accessories have pictures.
    int pictured = 0;
    for (const auto* table : {&eyeOptions(), &furOptions(), &headAccessories(), &cursorOptions()}) {
        for (const DeskOutfitOption& option : *table) {
            // A symbol is tinted with its first tone, so an option with a symbol and no tones
            // would have nothing to draw it with.
            QVERIFY(option.symbol.isEmpty() || !option.tones.isEmpty());
            // The flag adds 1 when it is true, so the sum is the number of options that ask for a
            // picture.
            pictured += option.thumbnail;
        }
    }
    QCOMPARE(pictured, 10);

    // An older pattern is offered first only while worn.
    using namespace DeskOutfitLists;
    QCOMPARE(patternChoices(QStringLiteral("seal-point")).first(),
             (DeskOutfitChoice{"seal-point", "海豹重点"}));
    // The seven regular patterns and the worn one.
    QCOMPARE(patternChoices(QStringLiteral("seal-point")).size(), 8);
    // Tabby is already in the regular list and must not appear a second time.
    QCOMPARE(patternChoices(QStringLiteral("tabby")), patterns());
    // An id that is neither a regular nor a known older pattern adds no entry, so the picker marks
    // nothing for it.
    QCOMPARE(patternChoices(QStringLiteral("stripes")), patterns());
    QCOMPARE(patternChoices(std::nullopt), patterns());
    // The empty id is what the row passes as its fallback, and so choosing 原版 removes the stored
    // style.
    QCOMPARE(bandanaStyles().first(), (DeskOutfitChoice{"", "原版"}));

    // The tile grid: columns 32 to 44 wide, 5 apart.
    for (const auto& [width, columns, cell] : QList<std::tuple<double, int, double>>{
             {20, 1, 32}, {32, 1, 32}, {68, 1, 44}, {69, 2, 32}, {100, 2, 44}, {300, 8, 33.125}}) {
        // A further column needs 32 + 5 = 37. At 68 one column fits, since two need 69, and its
        // cell stops at 44. At 69 two columns get (69 - 5) / 2 = 32 each. At 300 eight columns
        // share 300 - 7 * 5 = 265, which is 33.125 each. At 20 one column keeps its 32 and is
        // wider than the space.
        QCOMPARE(tileGrid(width).columns, columns);
        QCOMPARE(tileGrid(width).cellWidth, cell);
    }

    QCOMPARE(fromRaw<DeskOutfitCategory>(QStringLiteral("毛色")), DeskOutfitCategory::coat);
    // The raw text has to match exactly. With a space at its end the title is unknown and gives no
    // value, not a default category.
    QVERIFY(!fromRaw<DeskOutfitCategory>(QStringLiteral("毛色 ")));
}

// The tests work on plain values, without windows or events, so no application object is created.
QTEST_APPLESS_MAIN(TestAppearanceEdits)
#include "tst_appearanceedits.moc"
