// SPDX-License-Identifier: GPL-3.0-or-later
// Pen descriptions and samples, and key codes through the held-keys table. The input's first byte picks
// one. A device description: only a physical pointer that is no touch device is a pen, its pressure axis
// is the one labelled so, and any raw value reads as a pressure within 0…1. Pointer events: the sample
// is pressed within 0…1, its direction in any display within -1…1, and 8 s without a pen event forget it.
// Key codes: the table holds what a set of held keys holds, and a press is named exactly when it is no
// repeat, no shortcut modifier is held and the code has a name.
#include "FuzzSupport.h"

#include "activities/model/DeskHeldKeys.h"
#include "activities/model/DeskTabletPen.h"

#include <cmath>
#include <cstdint>
#include <set>

namespace {

// A coordinate of a screen: finite and within a billion points.
double coordinate(FuzzBytes& bytes)
{
    const double value = bytes.real();
    return std::isfinite(value) ? std::fmod(value, 1e9) : 0;
}

QString text(FuzzBytes& bytes)
{
    return QString::fromUtf8(bytes.take(bytes.byte() % 32));
}

void description(FuzzBytes& bytes)
{
    static const char* const labels[] = {"Abs Pressure", "Abs MT Position X", "Abs X", "Abs Tilt X", ""};
    TabletDeviceDescription device;
    device.id = int(bytes.u32());
    const uint8_t flags = bytes.byte();
    device.slavePointer = flags & 1;
    device.touch = flags & 2;
    device.name = text(bytes);
    device.toolType = flags & 4 ? text(bytes) : QString();
    const int axes = bytes.byte() % 5;
    for (int i = 0; i < axes; ++i) {
        const uint8_t label = bytes.byte();
        TabletDeviceDescription::Axis axis;
        axis.number = label >> 3;
        axis.label = label % 8 < 5 ? QString::fromLatin1(labels[label % 8]) : text(bytes);
        axis.min = bytes.real();
        axis.max = bytes.real();
        device.axes.append(axis);
    }
    const std::optional<TabletPenDevice> pen = tabletPenDevice(device);
    if (!pen)
        return;
    FUZZ_CHECK(device.slavePointer && !device.touch);
    FUZZ_CHECK(pen->id == device.id);
    bool labelled = false;
    for (const auto& axis : device.axes) {
        FUZZ_CHECK(!axis.label.startsWith(QLatin1String("Abs MT ")));
        labelled =
            labelled || (axis.label == QLatin1String("Abs Pressure") && axis.number == pen->pressureAxis);
    }
    FUZZ_CHECK(pen->pressureAxis < 0 || labelled);
    while (!bytes.empty()) {
        const double pressure = pen->pressure(bytes.real());
        FUZZ_CHECK(pressure >= 0 && pressure <= 1);
    }
}

void samples(FuzzBytes& bytes)
{
    DeskTabletPen pen;
    double now = 0;
    double lastPen = -1e300;
    while (!bytes.empty()) {
        TabletEvent event;
        const uint8_t kind = bytes.byte();
        event.type = TabletEvent::Type(kind % 10);
        event.subtype = TabletEvent::Subtype((kind / 10) % 3);
        const uint8_t about = bytes.byte();
        event.device = about % 3;
        event.pointer = TabletEvent::Pointer((about / 3) % 4);
        event.entering = about & 0x80;
        event.pressure = bytes.real();
        event.location = {coordinate(bytes), coordinate(bytes)};
        now += (bytes.byte() % 64) / 8.0;
        const bool penEvent = event.type == TabletEvent::Type::tabletPoint ||
                              event.type == TabletEvent::Type::tabletProximity ||
                              event.subtype != TabletEvent::Subtype::none;
        pen.receive(event, now);
        if (penEvent)
            lastPen = now;
        const double later = now + (bytes.byte() % 128) / 8.0;
        const std::optional<DeskTabletSample> sample = pen.current(later);
        if (!sample)
            continue;
        FUZZ_CHECK(later - lastPen < 8);
        FUZZ_CHECK(sample->pressure >= 0 && sample->pressure <= 1);
        const Rect display(coordinate(bytes), coordinate(bytes), coordinate(bytes), coordinate(bytes));
        const Point direction = DeskTabletSample::direction(sample->position, display);
        FUZZ_CHECK(direction.x >= -1 && direction.x <= 1 && direction.y >= -1 && direction.y <= 1);
    }
}

void keys(FuzzBytes& bytes)
{
    DeskHeldKeys table;
    std::set<int> held;
    const auto modifierHeld = [&] {
        for (int code : held)
            if (DeskHeldKeys::isShortcutModifier(code))
                return true;
        return false;
    };
    while (!bytes.empty()) {
        const uint8_t action = bytes.byte();
        // Mostly codes of the table's range, some outside it.
        const int code = action & 0x80 ? int(int16_t(bytes.u16())) : bytes.byte();
        const bool inRange = code >= 0 && code < 256;
        switch (action % 4) {
        case 0:
        case 1: {
            // Held from the press on: a shortcut modifier is not named itself.
            const bool repeat = held.count(code) > 0;
            if (inRange)
                held.insert(code);
            const bool named =
                inRange && !repeat && !modifierHeld() && DeskHeldKeys::keyNames().contains(code);
            const std::optional<QString> name = table.press(code);
            FUZZ_CHECK(name.has_value() == named);
            if (name)
                FUZZ_CHECK(*name == DeskHeldKeys::keyNames().value(code));
            break;
        }
        case 2:
            table.release(code);
            held.erase(code);
            break;
        default: {
            QList<int> codes;
            held.clear();
            for (int i = action % 8; i > 0; --i) {
                const int seeded = int(int16_t(bytes.u16())) % 300;
                codes.append(seeded);
                if (seeded >= 0 && seeded < 256)
                    held.insert(seeded);
            }
            table.seed(codes);
            break;
        }
        }
        for (int c = -2; c < 258; ++c)
            FUZZ_CHECK(table.isHeld(c) == bool(held.count(c)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes bytes(data, size);
    switch (bytes.byte() % 3) {
    case 0:
        description(bytes);
        break;
    case 1:
        samples(bytes);
        break;
    default:
        keys(bytes);
        break;
    }
    return 0;
}
