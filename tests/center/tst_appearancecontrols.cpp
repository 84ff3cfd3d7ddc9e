// SPDX-License-Identifier: GPL-3.0-or-later
// The quick-outfit controls over a settings model: rows come and go with the look, a tile or row writes
// the cat's look through the profile binding at once, unknown ids mark nothing, the reset asks first,
// and the tiles draw their pictures in the light and the dark appearance.
#include "center/views/DeskQuickOutfit.h"
#include "settings/views/DeskSettingsFace.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlHarness.h"

#include <QAccessible>
#include <QDir>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The scene starts without a face and a cat, and the binding stays null until show() has set both.
// The fixed size leaves the controls room to lay out, so that clicks at mapped scene positions
// reach them.
const QByteArray kScene = R"(
    import QtQuick
    import Mewlin
    Item {
        id: scene
        property QtObject face
        property string cat
        width: 360
        height: 700
        Rectangle {
            anchors.fill: parent
            color: DeskTheme.surface
        }
        DeskAppearanceControls {
            objectName: "appearanceControls"
            x: 12
            y: 12
            width: 226
            height: parent.height - 24
            catId: scene.cat
            binding: scene.face && scene.cat !== "" ? scene.face.lookBinding(scene.cat) : null
        }
    }
)";

// Turns a list of JSON members without braces into a look. The members go over four basic fields,
// so "eyes":"ice" replaces amber and leaves the other three, and empty input gives the basic look
// itself.
DeskAppearance look(const QByteArray& json)
{
    QJsonObject object{{"eyes", "amber"}, {"fur", "black"}, {"accessory", "none"}, {"cursor", "system"}};
    const QJsonObject given = QJsonDocument::fromJson("{" + json + "}").object();
    for (auto it = given.begin(); it != given.end(); ++it)
        object.insert(it.key(), it.value());
    return DeskAppearance::fromJson(object).value_or(DeskAppearance());
}

// The item named `name` at or below `root` in the item tree.
QQuickItem* below(QQuickItem* root, const QString& name)
{
    // A null root is returned as it is, so a caller may pass the result of a failed lookup and
    // check once at the end.
    if (!root || root->objectName() == name)
        return root;
    // Goes through the visual children, depth first. Items made by a Repeater are found this way
    // even where their QObject parent is another object.
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = below(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// QtTest runs init() and cleanup() around each data row, so the model, the face and the scene are
// new every time. The temporary folder and the display settings are shared by the whole run, and
// what a row changes in them has to be put back.
class TestAppearanceControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void writesAtOnce();
    void unknownIdsMarkNothing();
    void reset_data();
    void reset();
    void pictures_data();
    void pictures();

private:
    // Puts one cat with this look into the model, opens the given page and sets the write counter
    // to zero.
    void show(const DeskAppearance& look, const QString& category = QStringLiteral("猫眼"));
    // Reads the look back from the model, so it shows what a control has written and not what the
    // control displays.
    DeskAppearance stored() const { return model_->cats().first().look; }
    // False both for an item that does not exist and for one that is hidden, itself or through a
    // parent.
    bool visible(const QString& name) const;
    // Picks entry `index` of the pop-up row `row` as the user would.
    void choose(const QString& row, int index);
    // Clicks the category's segment.
    void category(const QString& title);

    // MEWLIN_RESOURCES points into this folder, so it has to last as long as the tests do.
    QTemporaryDir web_;
    // The harness gets a pointer to this object, which is why it is declared before the harness
    // and outlives it.
    FakeAccessibilitySettings display_;
    std::unique_ptr<DeskSettingsModel> model_;
    std::unique_ptr<DeskSettingsFace> face_;
    std::unique_ptr<QmlHarness> harness_;
    // Counts the calls of changeCat since the last show().
    int writes_ = 0;
};

void TestAppearanceControls::initTestCase()
{
    // Resources with one accessory picture: "frog" has its picture, the other nine fall back.
    QVERIFY(web_.isValid());
    QVERIFY(QDir().mkpath(web_.filePath("desktop/accessories")));
    QImage frog(40, 30, QImage::Format_ARGB32);
    // pictures() expects this same colour, 30A040, at the centre of the frog tile. That proves
    // that the file was drawn and not the fallback swatch.
    frog.fill(QColor(0x30, 0xA0, 0x40));
    QVERIFY(frog.save(web_.filePath("desktop/accessories/frog.png")));
    // Set once, before init() builds the first harness, so that the scenes look for their pictures
    // in the temporary folder.
    qputenv("MEWLIN_RESOURCES", QFile::encodeName(web_.path()));
}

void TestAppearanceControls::init()
{
    // The face keeps a pointer to the model, so the model has to be there first.
    model_ = std::make_unique<DeskSettingsModel>();
    face_ = std::make_unique<DeskSettingsFace>(model_.get());
    writes_ = 0;
    // The controller's part: the edited profile becomes the model's.
    model_->changeCat = [this](const DeskCatProfile& profile) {
        ++writes_;
        // Handing the profile back closes the loop: without it a write would be counted, but
        // neither stored() nor the controls would show it.
        model_->setCats({profile});
    };
    harness_ = std::make_unique<QmlHarness>(&display_);
    QVERIFY(harness_->load(kScene));
}

void TestAppearanceControls::cleanup()
{
    // Taken down in the reverse order of init(): the scene refers to the face, and the face to the
    // model.
    harness_.reset();
    face_.reset();
    model_.reset();
    // The display settings outlive the row, so a dark row must not leave its appearance to the
    // next one.
    display_.setDarkAppearance(false);
}

void TestAppearanceControls::show(const DeskAppearance& given, const QString& category)
{
    DeskCatProfile cat;
    cat.id = DeskCatProfile::primaryID;
    cat.look = given;
    model_->setCats({cat});
    // The face and the cat are set before the category, because a change of cat takes the controls
    // back to 猫眼 and would undo the page chosen here.
    harness_->root()->setProperty("face", QVariant::fromValue(face_.get()));
    harness_->root()->setProperty("cat", uuidString(cat.id));
    harness_->item("appearanceControls")->setProperty("category", category);
    harness_->settle();
    // Whatever was written while the scene was being set up does not count; tests see just the
    // writes that follow.
    writes_ = 0;
}

bool TestAppearanceControls::visible(const QString& name) const
{
    QQuickItem* found = harness_->item(name);
    return found && found->isVisible();
}

void TestAppearanceControls::rows_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("category");
    // Object names that must be visible, and in the next column names that must not be. Rows in
    // neither list are not checked.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("accessories, no neckwear")
        << QByteArray() << "配饰" << QStringList{"garment", "accessory", "neckwear", "collar", "bag"}
        << QStringList{"bandanaStyle", "tag"};
    QTest::newRow("a collar shows the name tag")
        << QByteArray(R"("collar":"rose")") << "配饰" << QStringList{"collar", "tag"}
        << QStringList{"bandanaStyle"};
    // A scarf takes the place of the collar row and brings the bandana styles. The name tag is
    // offered although no collar is stored.
    QTest::newRow("scarf") << QByteArray(R"("customization":{"neckwear":"scarf"})") << "配饰"
                           << QStringList{"bandanaStyle", "tag"} << QStringList{"collar"};
    QTest::newRow("knit") << QByteArray(R"("customization":{"neckwear":"knit"})") << "配饰"
                          << QStringList{"tag"} << QStringList{"collar", "bandanaStyle"};
    // The button that goes back to the preset colour makes sense only with an own colour, so it is
    // absent here and present in the next row.
    QTest::newRow("coat, preset colour")
        << QByteArray() << "毛色"
        << QStringList{"fur",     "baseColor", "pattern",    "whitePaws", "whiteBib",
                       "tailTip", "build",     "coatLength", "tailLoft"}
        << QStringList{"usePresetColor"};
    QTest::newRow("coat, own colour")
        << QByteArray(R"("baseColor":"#102030")") << "毛色" << QStringList{"usePresetColor"} << QStringList{};
    QTest::newRow("brush") << QByteArray(R"("cursor":"brush")") << "鼠标"
                           << QStringList{"cursor", "brushHint"} << QStringList{};
    QTest::newRow("arrow") << QByteArray() << "鼠标" << QStringList{"cursor"} << QStringList{"brushHint"};
    QTest::newRow("weekly hint") << QByteArray(R"("customization":{"weeklyWardrobe":"w"})") << "猫眼"
                                 << QStringList{"weeklyHint", "eyes"} << QStringList{};
    QTest::newRow("no weekly hint") << QByteArray() << "猫眼" << QStringList{"eyes"}
                                    << QStringList{"weeklyHint"};
}

void TestAppearanceControls::rows()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, category);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    // The look is in place before the page opens, so this checks how rows are first laid out;
    // writesAtOnce() covers rows that come and go after a choice.
    show(look(stored), category);
    for (const QString& name : shown)
        QVERIFY2(visible(name), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!visible(name), qPrintable(name));
}

void TestAppearanceControls::choose(const QString& row, int index)
{
    QQuickItem* picker = harness_->item(row + QStringLiteral("Picker"));
    QVERIFY2(picker, qPrintable(row));
    // Setting currentIndex from code does not emit activated, which a combo box keeps for choices
    // by the user. The signal is therefore emitted by hand on the next line, with the index
    // already in place for its handler.
    picker->setProperty("currentIndex", index);
    QVERIFY(QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, index)));
    harness_->settle();
}

void TestAppearanceControls::category(const QString& title)
{
    QQuickItem* picker = harness_->item("outfitCategory");
    // The order of this list has to be that of the segments. A title that is not in it gives -1,
    // and then no segment is found.
    const int index = QStringList{"猫眼", "毛色", "配饰", "鼠标"}.indexOf(title);
    // The search stays below the category picker because the build row has segments with the same
    // names.
    QQuickItem* segment = below(picker, QStringLiteral("segment_%1").arg(index));
    QVERIFY(segment);
    // The click goes to the view, so the segment's centre has to be turned into scene coordinates
    // first.
    QTest::mouseClick(&harness_->view(), Qt::LeftButton, {},
                      segment->mapToScene(QPointF(segment->width() / 2, segment->height() / 2)).toPoint());
    harness_->settle();
}

void TestAppearanceControls::writesAtOnce()
{
    // The steps below build on each other: each starts from the look that the one before has left.
    // The stored left eye is there to see it dropped by the first choice.
    show(look(R"("customization":{"leftEye":"a"})"));
    // A tile: written at once, marked, with its accessible name.
    QVERIFY(harness_->click("eyes.ice"));
    QCOMPARE(writes_, 1);
    QCOMPARE(stored().eyes, QStringLiteral("ice"));
    // Choosing a tile empties the map but keeps it, so this is an empty map and not an absent one.
    // Removing the last key through a row leaves none, as further down.
    QCOMPARE(stored().customization, DeskStringMap());
    // QTRY repeats the check while events run, since the scene may take up the new look a moment
    // after the model has it.
    QTRY_VERIFY(harness_->selected("eyes.ice"));
    QVERIFY(!harness_->selected("eyes.amber"));
    const auto marked = [this](const QString& tile) {
        QQuickItem* mark = below(harness_->item(tile), QStringLiteral("selectedMark"));
        return mark && mark->isVisible();
    };
    QVERIFY(marked("eyes.ice"));
    QVERIFY(!marked("eyes.amber"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(harness_->item("eyes.ice"));
    QVERIFY(accessible);
    // The accessible name joins the category and the choice, so that a screen reader says what the
    // tile belongs to.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("猫眼，冰蓝"));
    QVERIFY(accessible->state().selected);
    QCOMPARE(harness_->item("eyesPicker")->property("displayText").toString(), QStringLiteral("冰蓝"));
    // The row writes the same field.
    choose("eyes", 11);
    // Tile and row edit one field, so the last of the two wins: ice from the tile gives way to
    // cartoon from entry 11.
    QCOMPARE(stored().eyes, QStringLiteral("cartoon"));

    // The coat page: a fur tile, a segment, the white-paws box, the colour well's preset.
    category("毛色");
    QVERIFY(harness_->click("fur.calico"));
    QCOMPARE(stored().fur, QStringLiteral("calico"));
    // Searched below the build row, because the category picker has a segment_2 as well.
    QQuickItem* round = below(harness_->item("build"), QStringLiteral("segment_2"));
    QVERIFY(round);
    QTest::mouseClick(&harness_->view(), Qt::LeftButton, {},
                      round->mapToScene(QPointF(round->width() / 2, round->height() / 2)).toPoint());
    QCOMPARE(stored().build, QStringLiteral("round"));
    QVERIFY(harness_->click("whitePaws"));
    QCOMPARE(stored().whitePaws, std::optional<bool>(true));
    QTRY_VERIFY(harness_->item("whitePaws")->property("checked").toBool());
    QVERIFY(harness_->click("whitePaws"));
    // Unticking removes the value and does not store false, so the look is again as if the box had
    // never been touched.
    QCOMPARE(stored().whitePaws, std::nullopt);
    QVERIFY(!harness_->item("whitePaws")->property("checked").toBool());
    // Reads the colour that the controls show, which may be a preset, while stored().baseColor
    // holds a value only for an own colour.
    const auto shownColor = [this] {
        return harness_->item("appearanceControls")
            ->property("look")
            .toMap()
            .value("baseColor")
            .value<QColor>();
    };
    // No colour is stored at this point; what shows is the preset of the calico fur chosen above.
    QCOMPARE(shownColor(), QColor(0xEA, 0xD8, 0xBD));
    auto* outfit = harness_->item("appearanceControls")->findChild<DeskQuickOutfit*>();
    QVERIFY(outfit);
    // Set on the object behind the controls, without a colour dialog. The red part is 0.5 * 255 =
    // 127.5, which rounds to 128, or 80 in hex.
    outfit->setBaseColor(QColor::fromRgbF(0.5f, 0, 1));
    QCOMPARE(stored().baseColor, std::optional<QString>("#8000ff"));
    QCOMPARE(shownColor(), QColor(0x80, 0x00, 0xFF));
    QTRY_VERIFY(visible("usePresetColor"));
    QVERIFY(harness_->click("usePresetColor"));
    QCOMPARE(stored().baseColor, std::nullopt);
    // An older pattern is offered while worn, and gone once another is chosen.
    model_->setCats({[this] {
        // The pattern is put straight into the model, as if it came from a stored look, because no
        // entry of the list would lead to it.
        DeskCatProfile cat = model_->cats().first();
        cat.look.pattern = QStringLiteral("seal-point");
        return cat;
    }()});
    harness_->settle();
    QCOMPARE(harness_->item("patternPicker")->property("displayText").toString(), QStringLiteral("海豹重点"));
    // The worn older pattern comes first and moves the others down by one, so entry 3 is tabby
    // here, which is entry 2 once the list is back to its seven.
    choose("pattern", 3);
    QCOMPARE(stored().pattern, std::optional<QString>("tabby"));
    QCOMPARE(harness_->item("patternPicker")->property("count").toInt(), 7);

    // The accessories page: scarf brings the bandana row with its first style, the collar row goes.
    category("配饰");
    QVERIFY(visible("collar"));
    choose("neckwear", 1);
    // The one choice writes two keys: a scarf without a stored style also gets gingham.
    QCOMPARE(stored().customization, (DeskStringMap{{"neckwear", "scarf"}, {"bandanaStyle", "gingham"}}));
    QTRY_VERIFY(visible("bandanaStyle"));
    QCOMPARE(harness_->item("bandanaStylePicker")->property("displayText").toString(),
             QStringLiteral("红白格纹"));
    QVERIFY(visible("tag"));
    QVERIFY(!visible("collar"));
    // The last key removed: no map at all.
    choose("bandanaStyle", 0);
    // The style had to go first, since its row shows only with a scarf. Neckwear is now the last
    // key, and entry 0 is its default, so the map itself goes with it.
    choose("neckwear", 0);
    QCOMPARE(stored().customization, std::nullopt);
    QTRY_VERIFY(visible("collar"));

    // Another cat starts at the eyes.
    category("鼠标");
    QVERIFY(visible("cursor"));
    // The new id belongs to no cat in the model, so the return to the first page rests on the
    // change of id alone.
    harness_->root()->setProperty("cat", uuidString(QUuid::createUuid()));
    harness_->settle();
    QCOMPARE(harness_->item("appearanceControls")->property("category").toString(), QStringLiteral("猫眼"));
}

void TestAppearanceControls::unknownIdsMarkNothing()
{
    // Ids of a foreign look: kept, nothing marked, no row entry, nothing written.
    show(look(R"("eyes":"galaxy","fur":"tiger","customization":{"neckwear":"cape"},"baseColor":"#zzzzzz")"));
    for (const QString& id : {"amber", "ice", "cartoon"})
        QVERIFY(!harness_->selected("eyes." + id));
    // -1 means no current entry. Any other index would show the user a choice that the look does
    // not hold.
    QCOMPARE(harness_->item("eyesPicker")->property("currentIndex").toInt(), -1);
    category("毛色");
    QCOMPARE(harness_->item("furPicker")->property("currentIndex").toInt(), -1);
    // A stored colour that cannot be read shows as 17181D, with nothing written in its place.
    QCOMPARE(
        harness_->item("appearanceControls")->property("look").toMap().value("baseColor").value<QColor>(),
        QColor(0x17, 0x18, 0x1D));
    category("配饰");
    QCOMPARE(harness_->item("neckwearPicker")->property("currentIndex").toInt(), -1);
    // Scarf and knit hide the collar row; an unknown neckwear leaves it where it is.
    QVERIFY(visible("collar"));
    // Opening the pages must not write the pickers' missing choice back over the foreign ids.
    QCOMPARE(writes_, 0);
    QCOMPARE(
        stored(),
        look(R"("eyes":"galaxy","fur":"tiger","customization":{"neckwear":"cape"},"baseColor":"#zzzzzz")"));
}

void TestAppearanceControls::reset_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("after");

    // With a weekly wardrobe the reset keeps that one key and drops the rest, here the eyes and
    // the bag, and the texts speak of the basic outfit.
    QTest::newRow("weekly") << QByteArray(
                                   R"("eyes":"ice","customization":{"weeklyWardrobe":"w","bag":"fish-bag"})")
                            << "恢复基础装扮？"
                            << "当前猫咪的基础装扮将恢复为默认设置。每日造型由「一周穿搭」决定。"
                            << QByteArray(R"("customization":{"weeklyWardrobe":"w"})");
    // Without a weekly wardrobe the skin id and the paint key go too, although these controls have
    // no row for them.
    QTest::newRow("custom") << QByteArray(R"("fur":"calico","skinID":"s","customization":{"paint":"p"})")
                            << "恢复默认装扮？"
                            << "当前猫咪的自定义装扮将恢复为默认设置。" << QByteArray();
}

void TestAppearanceControls::reset()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QByteArray, after);
    show(look(stored));
    QVERIFY(harness_->enabled("resetLook"));
    // Fetched as a plain object and not as an item, because a QML popup is not an item in the
    // scene.
    QObject* dialog = harness_->object("resetConfirmation");
    QVERIFY(dialog);
    // Cancelling changes nothing.
    QVERIFY(harness_->click("resetLook"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), title);
    QCOMPARE(harness_->text("resetMessage"), message);
    QVERIFY(harness_->click("resetCancel"));
    // A dialog stays visible until its closing transition has ended. Waiting for that keeps the
    // next click on the button from meeting the old dialog.
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QCOMPARE(writes_, 0);
    // Confirming writes the reset look; the button is then disabled.
    QVERIFY(harness_->click("resetLook"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QVERIFY(harness_->click("resetConfirm"));
    // The fetched local named stored hides the method of that name, so the method needs this->
    // here.
    QCOMPARE(this->stored(), look(after));
    QTRY_VERIFY(!harness_->enabled("resetLook"));
    QVERIFY(!dialog->property("visible").toBool());
}

void TestAppearanceControls::pictures_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestAppearanceControls::pictures()
{
    QFETCH(bool, dark);
    // The scene already exists when the appearance changes, so a dark row also checks that the
    // controls follow the setting.
    display_.setDarkAppearance(dark);
    show(look(R"("accessory":"frog")"));
    // MEWLIN_BUILD names the folder that takes the screenshots, so the test run has to set it.
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    // The colour at the centre of a tile's picture.
    const auto centreOf = [this](const QImage& image, const QString& tile) {
        QQuickItem* item = harness_->item(tile);
        // Item positions are in logical units, while the grabbed image is in device pixels, hence
        // the ratio below: at a ratio of 2 the point 50, 60 is pixel 100, 120. The mask drops the
        // alpha byte, so colours compare as plain RRGGBB.
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return image.pixelColor((at * harness_->view().devicePixelRatio()).toPoint()).rgb() & 0xFFFFFF;
    };
    for (const QString& title : {"猫眼", "毛色", "配饰", "鼠标"}) {
        category(title);
        const QImage image = harness_->grab();
        // The page's index goes into the name in place of its title: 配饰 in the dark is
        // quick-outfit-2-dark.png.
        QVERIFY(image.save(folder + QStringLiteral("/quick-outfit-%1-%2.png")
                                        .arg(QStringList{"猫眼", "毛色", "配饰", "鼠标"}.indexOf(title))
                                        .arg(dark ? "dark" : "light")));
        if (title == u"猫眼") {
            // One expected value serves both rows, because these swatches keep their colours in
            // the dark; the symbols further down do not.
            QCOMPARE(centreOf(image, "eyes.amber"), 0xE5AB44u);   // a plain disc
            QCOMPARE(centreOf(image, "eyes.cartoon"), 0x121218u); // the pupil over the iris
        } else if (title == u"毛色") {
            QCOMPARE(centreOf(image, "fur.black"), 0x17181Du);
        } else if (title == u"配饰") {
            QCOMPARE(centreOf(image, "accessory.frog"), 0x30A040u);  // its picture
            QCOMPARE(centreOf(image, "accessory.bunny"), 0xA48188u); // no picture: the swatch
        }
    }
    // Symbols: tinted with the first tone, lifted in the dark.
    const QVariantList cursors = DeskQuickOutfit::tiles("cursor", dark);
    const QVariantMap brush = cursors.last().toMap();
    QCOMPARE(brush.value("kind").toString(), QStringLiteral("symbol"));
    // Each part moves 0.35 of its way to 255 in the dark. For 956347, red 149 becomes 149 + 0.35 *
    // 106 = 186, or BA; green 99 becomes 154, or 9A; and blue 71 becomes 135, or 87.
    QCOMPARE(brush.value("tint").value<QColor>().rgb() & 0xFFFFFF, dark ? 0xBA9A87u : 0x956347u);
}

QTEST_MAIN(TestAppearanceControls)
#include "tst_appearancecontrols.moc"
