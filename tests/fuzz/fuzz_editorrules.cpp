// SPDX-License-Identifier: GPL-3.0-or-later
// The studio's control tree through the fine editor's rules. The input is JSON text for the tree; of
// every node: its range has a usable step and the slider's number stays within it, the readout is a
// whole number and "%", the number's text reads back as the same number, a colour text is six digits,
// and the identities of every node list are unique.
#include "FuzzSupport.h"

#include "center/model/DeskEditorRules.h"

#include <QSet>

#include <cmath>
#include <cstdint>

namespace {

using namespace DeskEditorRules;

void unique(const QStringList& keys)
{
    FUZZ_CHECK(QSet<QString>(keys.begin(), keys.end()).size() == keys.size());
}

void readoutOf(double number)
{
    const QString text = readout(number);
    FUZZ_CHECK(text.endsWith(QLatin1Char('%')));
    const QString digits = text.chopped(1);
    FUZZ_CHECK(!digits.isEmpty() && digits != QLatin1String("-0"));
    for (qsizetype i = 0; i < digits.size(); ++i)
        FUZZ_CHECK(digits.at(i).isDigit() ||
                   (i == 0 && digits.at(i) == QLatin1Char('-') && digits.size() > 1));
    const double percent = std::round(number * 100);
    if (!std::isfinite(percent))
        FUZZ_CHECK(digits == QLatin1String("0"));
    else
        FUZZ_CHECK(digits.toDouble() == percent || (percent == 0 && digits == QLatin1String("0")));
}

void node(const DeskSurfaceControl& control)
{
    const Range r = range(control);
    FUZZ_CHECK(std::isfinite(r.step) && r.step > 0);
    FUZZ_CHECK(r.usable == (r.minimum <= r.maximum));
    const QString text = control.value.value_or(QString());
    const double slider = sliderNumber(text);
    FUZZ_CHECK(std::isfinite(slider));
    const double shown = shownNumber(r, text);
    if (r.usable)
        FUZZ_CHECK(shown >= r.minimum && shown <= r.maximum);
    else
        FUZZ_CHECK(shown == r.minimum);
    readoutOf(shown);
    readoutOf(slider);
    FUZZ_CHECK(sliderNumber(numberText(slider)) == slider);
    if (const std::optional<unsigned> colour = hex(control.color.value_or(QString())))
        FUZZ_CHECK(*colour <= 0xFFFFFF);
    if (control.children) {
        unique(identities(*control.children, keyedByPosition(control.kind)));
        unique(identities(*control.children, false));
        for (const DeskSurfaceControl& child : drawnChildren(control))
            FUZZ_CHECK(control.children->contains(child));
        for (const DeskSurfaceControl& child : *control.children)
            node(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes bytes(data, size);
    // Colours from any three numbers are six digits that read back.
    const double red = bytes.real(), green = bytes.real(), blue = bytes.real();
    const QString colour = colorText(red, green, blue);
    FUZZ_CHECK(colour.size() == 7 && hex(colour).has_value());
    // A number's text reads back as the same number.
    const double number = bytes.real();
    if (std::isfinite(number))
        FUZZ_CHECK(sliderNumber(numberText(number)) == number);
    readoutOf(number);

    const std::optional<DeskSurfaceControls> tree = DeskSurfaceControls::decode(bytes.rest());
    if (!tree)
        return 0;
    for (const auto* column : {&tree->choices, &tree->inspector, &tree->tools}) {
        unique(identities(*column, false));
        unique(identities(*column, true));
        for (const DeskSurfaceControl& control : *column)
            node(control);
    }
    for (const DeskSurfaceControl& tool : stripTools(tree->tools))
        FUZZ_CHECK(tool.id != QLatin1String("save"));
    return 0;
}
