// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskControlStyle.h"
#include "ui/kit/DeskStyle.h"

#include <QtTest>

using namespace DeskControlStyle;

// Test rows hold their values type-erased, so the two structs that serve as column types in
// selection_data() are declared to Qt's meta-type system here.
Q_DECLARE_METATYPE(DeskControlStyle::SelectionState)
Q_DECLARE_METATYPE(DeskControlStyle::SelectionLook)

class TestControlStyle : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the slot of the same name plus _data and runs it once for each
    // row. The names must stay matched, or QFETCH finds no data.
    void selection_data();
    void selection();
    void field_data();
    void field();
    void controlButton();
    void glassAndBackdrop();
    void roundedRectPath();
    void segment_data();
    void segment();
    void checkbox_data();
    void checkbox();
    void popUp_data();
    void popUp();
};

// Each row changes one or two flags against a neighbouring row, so a failing row points at the
// rule that broke. The look lists fill, outline, outline width, opacity, semibold and ink, in that
// order, and both initialisers are positional: reordering the members of either struct would
// change the meaning of the rows.
void TestControlStyle::selection_data()
{
    QTest::addColumn<SelectionState>("state");
    QTest::addColumn<SelectionLook>("look");
    //                                       sel    rec    en     press  hover  focus  contrast
    QTest::newRow("idle") << SelectionState{false, false, true, false, false, false, false}
                          << SelectionLook{"", "", 0, 1.0, false, "label"};
    QTest::newRow("idle recessed") << SelectionState{false, true, true, false, false, false, false}
                                   << SelectionLook{"controlFill", "", 0, 1.0, false, "label"};
    // The pointer adds an outline to a recessed button and leaves its fill alone. The disabled
    // recessed row further down has the same hover flag and expects no outline.
    QTest::newRow("recessed pointed at") << SelectionState{false, true, true, false, true, false, false}
                                         << SelectionLook{"controlFill", "stroke", 1, 1.0, false, "label"};
    // Pressing gives a plain button the fill that a recessed one has at rest and dims it to 0.82.
    // The hover flag is set too, yet no outline is expected, since that belongs to recessed
    // buttons.
    QTest::newRow("pressed, not recessed") << SelectionState{false, false, true, true, true, false, false}
                                           << SelectionLook{"controlFill", "", 0, 0.82, false, "label"};
    QTest::newRow("selected") << SelectionState{true, false, true, false, false, false, false}
                              << SelectionLook{"selectedFill", "selectionStroke", 1, 1.0,
                                               true,           "selectionInk"};
    // Hovering a selected button swaps the fill only; outline, weight and ink stay as in the row
    // before.
    QTest::newRow("selected pointed at")
        << SelectionState{true, false, true, false, true, false, false}
        << SelectionLook{"selectionHover", "selectionStroke", 1, 1.0, true, "selectionInk"};
    // Increased contrast changes the outline colour but keeps its width at 1. Focus, in the next
    // row, uses the same colour at width 2, so the width alone tells the two apart.
    QTest::newRow("selected, increased contrast")
        << SelectionState{true, false, true, false, false, false, true}
        << SelectionLook{"selectedFill", "selectionInk", 1, 1.0, true, "selectionInk"};
    QTest::newRow("selected and focused")
        << SelectionState{true, false, true, false, false, true, false}
        << SelectionLook{"selectedFill", "selectionInk", 2, 1.0, true, "selectionInk"};
    // Disabled wins over both pointer flags: the fill stays selectedFill instead of
    // selectionHover, and the opacity is 0.48, neither 0.82 nor a product of the two.
    QTest::newRow("disabled selected, pointed at and pressed")
        << SelectionState{true, false, false, true, true, false, false}
        << SelectionLook{"selectedFill", "selectionStroke", 1, 0.48, true, "selectionInk"};
    QTest::newRow("disabled recessed, pointed at")
        << SelectionState{false, true, false, false, true, false, false}
        << SelectionLook{"controlFill", "", 0, 0.48, false, "label"};
    QTest::newRow("disabled plain, pressed") << SelectionState{false, false, false, true, true, false, false}
                                             << SelectionLook{"", "", 0, 0.48, false, "label"};
}

// Members are compared one at a time so that a failure names the member that differs. QCOMPARE
// leaves the function at the first mismatch, so later members go unreported for that row.
void TestControlStyle::selection()
{
    QFETCH(SelectionState, state);
    QFETCH(SelectionLook, look);
    // The namespace has to be spelled out: inside the class the plain name finds the test slot
    // first and hides the function under test. The same holds for field, controlButton, segment,
    // checkbox and popUp below.
    const SelectionLook got = DeskControlStyle::selection(state);
    QCOMPARE(got.fill, look.fill);
    QCOMPARE(got.outline, look.outline);
    QCOMPARE(got.outlineWidth, look.outlineWidth);
    QCOMPARE(got.opacity, look.opacity);
    QCOMPARE(got.semibold, look.semibold);
    QCOMPARE(got.ink, look.ink);
}

void TestControlStyle::field_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("invalid");
    // Text literals streamed into a row are stored as QString, so the column must have that type.
    QTest::addColumn<QString>("color");
    // The type of a streamed value must match its column, which is why whole widths are written
    // 1.0 and not 1.
    QTest::addColumn<double>("width");
    QTest::newRow("plain") << false << false << "stroke" << 1.0;
    QTest::newRow("focused") << true << false << "selectionInk" << 1.5;
    QTest::newRow("invalid") << false << true << "danger" << 1.5;
    // With both flags set the result equals that of invalid alone, danger at 1.5, so focus leaves
    // no trace on an invalid field.
    QTest::newRow("invalid beats focused") << true << true << "danger" << 1.5;
}

void TestControlStyle::field()
{
    QFETCH(bool, focused);
    QFETCH(bool, invalid);
    QFETCH(QString, color);
    QFETCH(double, width);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(DeskControlStyle::field(focused, invalid), (Outline{color, width}));
}

// Walks a table of kind names and their regular looks. Each name goes through controlButtonKind()
// first, so the parser and the look are checked together, and the compact look is derived from the
// regular one.
void TestControlStyle::controlButton()
{
    const struct {
        const char* raw;
        ButtonLook regular;
    } table[] = {
        {"primary", {"prominent", "accent", true, std::nullopt, 7}},
        {"selected", {"bordered", "selectionInk", true, Outline{"selectionStroke", 1}, 7}},
        {"secondary", {"bordered", "label", false, std::nullopt, 7}},
        {"quiet", {"borderless", "label", false, std::nullopt, 7}},
        {"destructive", {"bordered", "danger", false, std::nullopt, 7}},
    };
    for (const auto& row : table) {
        const std::optional<DeskControlButtonKind> kind = controlButtonKind(QString::fromLatin1(row.raw));
        // Stops before the optional is dereferenced below. The row's name is the message because a
        // plain loop, unlike data rows, does not report which entry failed.
        QVERIFY2(kind, row.raw);
        QCOMPARE(DeskControlStyle::controlButton(*kind, false), row.regular);
        // Only the corner radius may differ between the sizes, 7 against 5. Copying the regular
        // look makes any other difference fail the comparison.
        ButtonLook small = row.regular;
        small.cornerRadius = 5;
        QCOMPARE(DeskControlStyle::controlButton(*kind, true), small);
    }
    // Kind names are case-sensitive: "primary" is found in the table above, while "Primary" gives
    // no kind.
    QCOMPARE(controlButtonKind(QStringLiteral("Primary")), std::nullopt);
    // QML asks by name; a name that is no kind gets the default kind.
    QCOMPARE(
        DeskStyle().controlButton(QStringLiteral("loud"), false).value(QStringLiteral("style")).toString(),
        QStringLiteral("bordered"));
}

void TestControlStyle::glassAndBackdrop()
{
    // Reduce Transparency: no material, solid plate and opaque gradient; outline and shadow stay.
    const GlassLook solid = navigationGlass(true, false, true);
    // The solid look is checked member by member, the other two as whole structs. Across the three
    // calls the shadow follows the first argument: 0.23 where it is true, 0.10 where it is false.
    QCOMPARE(solid.material, false);
    QCOMPARE(solid.surfaceOpacity, 1.0);
    QCOMPARE(solid.outlineTop, (Tone{"white", 0.29}));
    QCOMPARE(solid.outlineBottom, (Tone{"black", 0.32}));
    QCOMPARE(solid.shadowOpacity, 0.23);

    QCOMPARE(navigationGlass(false, false, false),
             (GlassLook{true, 0.82, Tone{"white", 0.94}, Tone{"black", 0.16}, 0.10}));
    // With the second argument set, top and bottom outline share one tone, label at 0.55, in place
    // of the white and black pair.
    QCOMPARE(navigationGlass(true, true, false),
             (GlassLook{true, 0.72, Tone{"label", 0.55}, Tone{"label", 0.55}, 0.23}));

    QCOMPARE(companionBackdrop(false, false), (BackdropLook{true, 0.94, Tone{"white", 0.75}}));
    QCOMPARE(companionBackdrop(true, true), (BackdropLook{false, 1.0, Tone{"controlTint", 0.14}}));
    QCOMPARE(materialOpacity(0, true), 1.0);
    // Only the bound is checked, so the exact opacity can be tuned without touching this test, as
    // long as the material remains translucent.
    QVERIFY(materialOpacity(0, false) < 1.0);
}

void TestControlStyle::roundedRectPath()
{
    DeskStyle style;
    // A rectangle without width yields no path at all, even though its height and radius are
    // positive.
    QCOMPARE(style.roundedRectPath(0, 0, 0, 10, 4), QString());
    // The radius never exceeds half the shorter side, so a pill stays a pill.
    const QString pill = style.roundedRectPath(0, 0, 40, 10, 22);
    // For 40 by 10 the radius of 22 is cut to 10 / 2 = 5. The path therefore starts at x = 5 and
    // its top edge runs to 40 - 5 = 35. Only this beginning is compared, which also fixes the
    // three decimals.
    QVERIFY2(pill.startsWith(QStringLiteral("M 5.000 0.000 H 35.000 A 5.000 5.000")), qPrintable(pill));
}

void TestControlStyle::segment_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("ink");
    QTest::addColumn<double>("opacity");
    QTest::newRow("plain") << false << true << false << ""
                           << "label" << 1.0;
    QTest::newRow("hovered") << false << true << true << "controlFill"
                             << "label" << 1.0;
    QTest::newRow("chosen") << true << true << false << "accent"
                            << "white" << 1.0;
    // Being chosen outranks the pointer: the fill stays accent and does not become controlFill.
    QTest::newRow("chosen and hovered") << true << true << true << "accent"
                                        << "white" << 1.0;
    // A disabled segment drops the hover fill, while a disabled chosen one keeps accent and is
    // only dimmed.
    QTest::newRow("disabled shows no hover") << false << false << true << ""
                                             << "label" << 0.48;
    QTest::newRow("disabled chosen") << true << false << false << "accent"
                                     << "white" << 0.48;
}

// Semibold has no column of its own because it must equal the selected flag.
void TestControlStyle::segment()
{
    QFETCH(bool, selected);
    QFETCH(bool, enabled);
    QFETCH(bool, hovered);
    QFETCH(QString, fill);
    QFETCH(QString, ink);
    QFETCH(double, opacity);
    QCOMPARE(DeskControlStyle::segment(selected, enabled, hovered),
             (SegmentLook{fill, ink, selected, opacity}));
    // The map carries the same look under string keys. A missing key would read as false, so it is
    // the chosen rows that prove "semibold" is present.
    const QVariantMap map = DeskStyle().segment(selected, enabled, hovered);
    QCOMPARE(map.value("fill").toString(), fill);
    QCOMPARE(map.value("semibold").toBool(), selected);
}

void TestControlStyle::checkbox_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<double>("opacity");
    QTest::newRow("off") << false << true << false << "fieldSurface"
                         << "stroke"
                         << "" << 1.0;
    QTest::newRow("on") << true << true << false << "controlTint"
                        << ""
                        << "white" << 1.0;
    // Pressing changes the opacity only; fill and mark are those of the row "on".
    QTest::newRow("pressed") << true << true << true << "controlTint"
                             << ""
                             << "white" << 0.82;
    QTest::newRow("disabled off") << false << false << false << "fieldSurface"
                                  << "stroke"
                                  << "" << 0.48;
    // Disabled takes precedence over pressed, so 0.48 is expected and not 0.82.
    QTest::newRow("disabled pressed") << true << false << true << "controlTint"
                                      << ""
                                      << "white" << 0.48;
}

void TestControlStyle::checkbox()
{
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(QString, fill);
    QFETCH(QString, outline);
    QFETCH(QString, mark);
    QFETCH(double, opacity);
    QCOMPARE(DeskControlStyle::checkbox(checked, enabled, pressed),
             (CheckLook{fill, outline, mark, opacity}));
    QCOMPARE(DeskStyle().checkbox(checked, enabled, pressed).value("mark").toString(), mark);
}

// Size sets the height, 28 or 22, and a press changes the fill. Unlike the checkbox, a pressed
// pop-up keeps full opacity.
void TestControlStyle::popUp_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("opacity");
    QTest::newRow("regular") << false << true << false << "controlFill" << 28.0 << 1.0;
    QTest::newRow("regular pressed") << false << true << true << "selectionHover" << 28.0 << 1.0;
    QTest::newRow("small") << true << true << false << "controlFill" << 22.0 << 1.0;
    QTest::newRow("disabled shows no press") << false << false << true << "controlFill" << 28.0 << 0.48;
}

void TestControlStyle::popUp()
{
    QFETCH(bool, small);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(QString, fill);
    QFETCH(double, height);
    QFETCH(double, opacity);
    const PopUpLook look = DeskControlStyle::popUp(small, enabled, pressed);
    QCOMPARE(look.fill, fill);
    QCOMPARE(look.outline, QStringLiteral("stroke"));
    QCOMPARE(look.height, height);
    // The radii are those of the regular and compact control buttons, so changing one pair without
    // the other makes the controls differ in shape.
    QCOMPARE(look.cornerRadius, small ? 5.0 : 7.0);
    QCOMPARE(look.opacity, opacity);
    QCOMPARE(DeskStyle().popUp(small, enabled, pressed).value("height").toDouble(), height);
}

// Runs without a GUI application, so whatever these tests call must work without windows or a
// platform plugin.
QTEST_GUILESS_MAIN(TestControlStyle)
#include "tst_controlstyle.moc"
