// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11GlobalInput.h"

#include "platform/qt/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QtGui/qguiapplication_platform.h>

#include <optional>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// Calls `call` with each monitor of `monitors` held when it began; a handler may drop its own or another
// monitor, or the input itself.
template <typename Monitors, typename Call>
void eachMonitor(X11GlobalInput* input, const Monitors& monitors, Call call)
{
    // A handler may delete the input, and `monitors`, one of its members, would go with it. So
    // this is tested before each access to the map.
    QPointer<X11GlobalInput> self(input);
    // The ids are copied first because a handler that adds or drops monitors changes the map. One
    // added during the round is not called in it.
    std::vector<quint64> ids;
    for (const auto& entry : monitors)
        ids.push_back(entry.first);
    for (quint64 id : ids) {
        if (!self)
            return;
        const auto it = monitors.find(id);
        if (it == monitors.end())
            continue;
        // A copy, so that a handler which drops its own monitor does not destroy the function that
        // is still running.
        const auto monitor = it->second;
        call(monitor);
    }
}

// The display Qt runs on when it runs on X11, else $DISPLAY.
const char* displayName()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display() ? XDisplayString(x11->display()) : nullptr;
}

// X key codes are evdev codes plus 8 on every current server.
constexpr int kEvdevOffset = 8;

// Requests about one input device fail when it has just gone away (a flaky USB tablet); such a failure
// must not end the process as Xlib's default handler does.
class DeviceErrorTrap {
public:
    // Xlib has one error handler for the whole process, so errors on other connections are ignored
    // too while a trap lives. Keep its scope short.
    explicit DeviceErrorTrap(Display* display) : display(display), previous(XSetErrorHandler(ignore)) {}
    ~DeviceErrorTrap()
    {
        // Errors arrive some time after their request. Waiting for the server here brings them in
        // while they are still ignored; otherwise the previous handler would get them.
        XSync(display, False);
        XSetErrorHandler(previous);
    }

private:
    static int ignore(Display*, XErrorEvent*) { return 0; }
    Display* display;
    XErrorHandler previous;
};

} // namespace

// The token callers hold: when its last shared_ptr goes, the monitor is removed. It may outlive
// the input, in which case the QPointer is null and nothing happens.
struct X11GlobalInput::Monitor {
    QPointer<X11GlobalInput> input;
    quint64 id = 0;
    ~Monitor()
    {
        if (input)
            input->removeMonitor(id);
    }
};

// Opens a connection of its own, apart from Qt's. When that fails, display_ stays null and the add
// methods answer null. An inputOpcode_ of -1 means the server has no usable XInput 2, with the
// same effect on them.
X11GlobalInput::X11GlobalInput(QObject* parent) : QObject(parent)
{
    display_ = XOpenDisplay(displayName());
    if (!display_)
        return;
    root_ = DefaultRootWindow(display_);

    int event = 0;
    int error = 0;
    if (XQueryExtension(display_, "XInputExtension", &inputOpcode_, &event, &error)) {
        // The call also tells the server which version this client speaks, and the server behaves
        // accordingly. It must come before other XInput 2 requests.
        int major = 2;
        int minor = 1; // raw events reach every client, grabs or not
        if (XIQueryVersion(display_, &major, &minor) != Success)
            inputOpcode_ = -1;
    } else {
        inputOpcode_ = -1;
    }
    hasIdleTime_ = XScreenSaverQueryExtension(display_, &event, &error);
    // A server that goes away ends this connection, not the process.
    XSetIOErrorExitHandler(
        display_, [](Display*, void* input) { static_cast<X11GlobalInput*>(input)->connectionLost(); }, this);

    // Qt's event loop does not know this connection, so its socket is watched here.
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalInput::readEvents);
}

X11GlobalInput::~X11GlobalInput()
{
    closeProximity();
    delete notifier_;
    // A lost connection is left as Xlib left it.
    if (display_ && !lost_)
        XCloseDisplay(display_);
}

// Xlib calls this from inside the call that found the connection broken, so nothing is freed here.
// The flag stops the reading loops and keeps later code from closing the connection, and the
// notifiers are silenced because a dead socket would keep firing.
void X11GlobalInput::connectionLost()
{
    lost_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
    if (proximityNotifier_)
        proximityNotifier_->setEnabled(false);
}

// Reports left and right presses for as long as the caller keeps the returned token. Null means
// the monitor could not be added.
std::shared_ptr<void> X11GlobalInput::addMouseDownMonitor(std::function<void(const GlobalMouseDown&)> handler)
{
    if (!display_ || inputOpcode_ < 0 || !handler)
        return nullptr;
    auto monitor = std::make_shared<Monitor>();
    monitor->input = this;
    monitor->id = addMonitor(std::move(handler), false);
    return monitor;
}

// Differs from addMouseDownMonitor in two ways: it reports the other buttons as well, though not
// wheel steps, and it fills in the window under the pointer.
std::shared_ptr<void>
X11GlobalInput::addButtonPressMonitor(std::function<void(const GlobalMouseDown&)> handler)
{
    if (!display_ || inputOpcode_ < 0 || !handler)
        return nullptr;
    auto monitor = std::make_shared<Monitor>();
    monitor->input = this;
    monitor->id = addMonitor(std::move(handler), true);
    return monitor;
}

std::shared_ptr<void> X11GlobalInput::addActivityMonitor(std::function<void()> handler)
{
    if (!display_ || inputOpcode_ < 0 || !handler)
        return nullptr;
    auto monitor = std::make_shared<Monitor>();
    monitor->input = this;
    monitor->id = nextMonitor_++;
    // Monitors of one kind share one event selection, so the server is asked again only when the
    // first arrives or the last goes.
    const bool first = activityMonitors_.empty();
    activityMonitors_.emplace(monitor->id, std::move(handler));
    if (first)
        selectEvents();
    return monitor;
}

// `devicesChanged` may be empty. It is called when an input device was removed or detached, after
// which the releases of keys held on it may not come; keysDown() then gives the present state.
std::shared_ptr<void> X11GlobalInput::addKeyMonitor(std::function<void(int code, bool pressed)> handler,
                                                    std::function<void()> devicesChanged)
{
    if (!connected() || inputOpcode_ < 0 || !handler)
        return nullptr;
    auto monitor = std::make_shared<Monitor>();
    monitor->input = this;
    monitor->id = nextMonitor_++;
    const bool first = keyMonitors_.empty();
    keyMonitors_.emplace(monitor->id, KeyMonitor{std::move(handler), std::move(devicesChanged)});
    if (first)
        selectEvents();
    return monitor;
}

QList<int> X11GlobalInput::keysDown() const
{
    QList<int> codes;
    if (!connected())
        return codes;
    // One bit for each of the 256 key codes. Key code 38 is bit 6 of byte 4 and is reported as 30,
    // the evdev code.
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    readEventsLater();
    for (int keycode = kEvdevOffset; keycode < 256; ++keycode)
        if (keys[keycode / 8] & (1 << (keycode % 8)))
            codes.append(keycode - kEvdevOffset);
    return codes;
}

// Both maps depend on the same button press events, so `first` requires both to be empty. Ids come
// from one counter shared by all kinds of monitor, so an id is found in one map at most.
quint64 X11GlobalInput::addMonitor(std::function<void(const GlobalMouseDown&)> handler, bool allButtons)
{
    const quint64 id = nextMonitor_++;
    const bool first = monitors_.empty() && pressMonitors_.empty();
    (allButtons ? pressMonitors_ : monitors_).emplace(id, std::move(handler));
    if (first)
        selectEvents();
    return id;
}

void X11GlobalInput::removeMonitor(quint64 id)
{
    // Tries the maps in turn until one holds the id. When others of that kind remain, the later
    // branches find nothing and the selection stays.
    if ((monitors_.erase(id) || pressMonitors_.erase(id)) && monitors_.empty() && pressMonitors_.empty())
        selectEvents();
    else if (activityMonitors_.erase(id) && activityMonitors_.empty())
        selectEvents();
    else if (keyMonitors_.erase(id) && keyMonitors_.empty())
        selectEvents();
    else if (tabletMonitors_.erase(id) && tabletMonitors_.empty()) {
        // The pens must be cleared before selectEvents, which then deselects those it had selected
        // earlier.
        pens_.clear();
        penPressure_.clear();
        plainMouse_ = false;
        closeProximity();
        selectEvents();
    }
}

std::shared_ptr<void> X11GlobalInput::addTabletMonitor(std::function<void(const TabletEvent&)> handler)
{
    if (!connected() || inputOpcode_ < 0 || !handler)
        return nullptr;
    auto monitor = std::make_shared<Monitor>();
    monitor->input = this;
    monitor->id = nextMonitor_++;
    const bool first = tabletMonitors_.empty();
    tabletMonitors_.emplace(monitor->id, std::move(handler));
    if (first) {
        // selectEvents adds a mask for each pen in pens_, so the pens have to be read first.
        readPens();
        selectEvents();
    }
    return monitor;
}

void X11GlobalInput::watchPlainMouse(bool on)
{
    // Takes effect only while a tablet monitor is held, and it is reset when the last one goes. A
    // caller has to add the monitor first and ask again after a new start.
    on = on && !tabletMonitors_.empty();
    if (on == plainMouse_)
        return;
    plainMouse_ = on;
    selectEvents();
}

// The pens among the devices, with the driver's tool type where it names one. A pen that went away
// leaves proximity.
void X11GlobalInput::readPens()
{
    if (!connected())
        return;
    // True means the atom is not created. When no driver has made it, the answer is None and the
    // tool type is not looked up.
    const Atom toolTypeAtom = XInternAtom(display_, "Wacom Tool Type", True);
    std::map<int, TabletPenDevice> pens;
    int count = 0;
    // Held in an optional so that it can end before the handlers further down are called, which
    // must run under the normal error handler.
    std::optional<DeviceErrorTrap> trap(std::in_place, display_);
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& info = devices[i];
        TabletDeviceDescription description;
        description.id = info.deviceid;
        description.name = QString::fromUtf8(info.name);
        // Master pointers and keyboards are passed over: a pen is a physical device, which X lists
        // as a slave pointer.
        description.slavePointer = info.use == XISlavePointer;
        if (!description.slavePointer)
            continue;
        for (int c = 0; c < info.num_classes; ++c) {
            if (info.classes[c]->type == XITouchClass) // reported from XInput 2.2 on
                description.touch = true;
            if (info.classes[c]->type != XIValuatorClass)
                continue;
            const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(info.classes[c]);
            TabletDeviceDescription::Axis axis;
            axis.number = valuator->number;
            axis.min = valuator->min;
            axis.max = valuator->max;
            // The label is an optional atom, and its name is allocated by Xlib and has to be freed
            // here.
            if (char* text = valuator->label ? XGetAtomName(display_, valuator->label) : nullptr) {
                axis.label = QString::fromLatin1(text);
                XFree(text);
            }
            description.axes.append(axis);
        }
        if (toolTypeAtom != None) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XIGetProperty(display_, info.deviceid, toolTypeAtom, 0, 1, False, XA_ATOM, &type, &format,
                              &items, &after, &data) == Success &&
                data && type == XA_ATOM && format == 32 && items == 1) {
                // Xlib hands out items of format 32 as longs, even where a long has 64 bits, hence
                // the cast to long.
                const Atom tool = static_cast<Atom>(*reinterpret_cast<const long*>(data));
                if (char* text = tool ? XGetAtomName(display_, tool) : nullptr) {
                    description.toolType = QString::fromLatin1(text);
                    XFree(text);
                }
            }
            // Data may have been returned even when the type or count did not fit, so it is freed
            // whatever the test said.
            if (data)
                XFree(data);
        }
        if (const auto pen = tabletPenDevice(description))
            pens.emplace(pen->id, *pen);
    }
    if (devices)
        XIFreeDeviceInfo(devices);
    trap.reset();
    readEventsLater();

    watchProximity();

    // Compared before pens_ is replaced: with 9 and 12 known and only 12 found now, 9 is the one
    // that gets a leave event.
    std::vector<TabletPenDevice> gone;
    for (const auto& [id, pen] : pens_)
        if (!pens.count(id))
            gone.push_back(pen);
    pens_ = std::move(pens);
    // Forgets the last pressure of pens that are gone, so a later device with the same id does not
    // start from it.
    for (auto it = penPressure_.begin(); it != penPressure_.end();)
        it = pens_.count(it->first) ? std::next(it) : penPressure_.erase(it);
    // From here on handlers run, and one of them may delete the input. The members are up to date
    // by now, and the loop works on its own list.
    QPointer<X11GlobalInput> self(this);
    for (const TabletPenDevice& pen : gone) {
        if (!self)
            return;
        TabletEvent leave;
        leave.type = TabletEvent::Type::tabletProximity;
        leave.device = pen.id;
        leave.pointer = pen.eraser ? TabletEvent::Pointer::eraser : TabletEvent::Pointer::pen;
        leave.entering = false;
        leave.location = QtScreens::coordinates().toPoint(QPointF(QCursor::pos()));
        dispatchTablet(leave);
    }
}

// Opens each pen for its proximity events on the proximity connection (made when a pen first shows).
void X11GlobalInput::watchProximity()
{
    if (lost_)
        return;
    if (!proximityDisplay_ && !pens_.empty()) {
        proximityDisplay_ = XOpenDisplay(displayName());
        if (!proximityDisplay_)
            return;
        XSetIOErrorExitHandler(
            proximityDisplay_,
            [](Display*, void* input) { static_cast<X11GlobalInput*>(input)->connectionLost(); }, this);
        proximityNotifier_ =
            new QSocketNotifier(ConnectionNumber(proximityDisplay_), QSocketNotifier::Read, this);
        connect(proximityNotifier_, &QSocketNotifier::activated, this, &X11GlobalInput::readProximity);
    }
    if (!proximityDisplay_)
        return;
    // A pen may be unplugged between being listed and being opened or closed here.
    DeviceErrorTrap trap(proximityDisplay_);
    for (void* device : proximityDevices_)
        XCloseDevice(proximityDisplay_, static_cast<XDevice*>(device));
    proximityDevices_.clear();
    std::vector<XEventClass> classes;
    for (const auto& [id, pen] : pens_) {
        XDevice* device = XOpenDevice(proximityDisplay_, static_cast<XID>(id));
        if (!device)
            continue;
        proximityDevices_.push_back(device);
        int type = 0;
        XEventClass in = 0;
        XEventClass out = 0;
        // These macros read the event type and class from the opened device. A class of 0 means
        // that the device does not report proximity.
        ProximityIn(device, type, in);
        if (in)
            proximityIn_ = type;
        ProximityOut(device, type, out);
        if (out)
            proximityOut_ = type;
        // A device is watched only when it reports both directions, so an entry is not shown
        // without a way to see the leave.
        if (in && out) {
            classes.push_back(in);
            classes.push_back(out);
        }
    }
    XSelectExtensionEvent(proximityDisplay_, DefaultRootWindow(proximityDisplay_), classes.data(),
                          static_cast<int>(classes.size()));
}

void X11GlobalInput::closeProximity()
{
    if (!proximityDisplay_)
        return;
    // It may be reading now.
    proximityNotifier_->setEnabled(false);
    proximityNotifier_->deleteLater();
    proximityNotifier_ = nullptr;
    // On a lost connection no request may be made any more, so the handles are only forgotten.
    if (!lost_) {
        for (void* device : proximityDevices_)
            XCloseDevice(proximityDisplay_, static_cast<XDevice*>(device));
        XCloseDisplay(proximityDisplay_);
    }
    proximityDevices_.clear();
    proximityDisplay_ = nullptr;
}

void X11GlobalInput::readProximity()
{
    QPointer<X11GlobalInput> self(this);
    // All conditions are tested again for each event: a handler may delete the input, or drop the
    // last tablet monitor and so close this connection.
    while (self && !lost_ && proximityDisplay_ && XPending(proximityDisplay_) > 0) {
        XEvent event;
        XNextEvent(proximityDisplay_, &event);
        if (event.type != proximityIn_ && event.type != proximityOut_)
            continue;
        const auto* near = reinterpret_cast<const XProximityNotifyEvent*>(&event);
        // An event from a device that is no longer listed as a pen is skipped.
        const auto pen = pens_.find(static_cast<int>(near->deviceid));
        if (pen == pens_.end())
            continue;
        TabletEvent proximity;
        proximity.type = TabletEvent::Type::tabletProximity;
        proximity.device = pen->first;
        proximity.pointer = pen->second.eraser ? TabletEvent::Pointer::eraser : TabletEvent::Pointer::pen;
        proximity.entering = event.type == proximityIn_;
        proximity.location = QtScreens::coordinates().toPoint(QPointF(QCursor::pos()));
        dispatchTablet(proximity);
    }
}

void X11GlobalInput::deliverTabletEvent(TabletEvent event)
{
    // The location given by the caller is replaced with the pointer's present one, as for the
    // events read from the server.
    event.location = QtScreens::coordinates().toPoint(QPointF(QCursor::pos()));
    dispatchTablet(event);
}

void X11GlobalInput::dispatchTablet(const TabletEvent& event)
{
    eachMonitor(this, tabletMonitors_, [&](const auto& handler) { handler(event); });
}

// A raw event for the tablet monitors: from a pen device, or (plain mouse) from any other through a master.
void X11GlobalInput::tabletEvent(int type, int device, int source, int button, const TabletPenDevice* pen,
                                 double pressure)
{
    using Type = TabletEvent::Type;
    TabletEvent event;
    if (type == XI_RawMotion) {
        event.type = Type::moved;
    } else if (type == XI_RawButtonPress) {
        // Buttons 4 to 7 are wheel steps and are not passed on.
        if (button >= Button4 && button <= 7)
            return;
        // The middle button and those from 8 up all become otherDown. Of the releases, only the
        // left button's is reported.
        event.type = button == Button1   ? Type::leftDown
                     : button == Button3 ? Type::rightDown
                                         : Type::otherDown;
    } else if (type == XI_RawButtonRelease && button == Button1) {
        event.type = Type::leftUp;
    } else {
        return;
    }
    // A pen's event has its device id, subtype and pressure. For a plain mouse only the source
    // device is set, and the subtype and pressure keep their defaults.
    if (pen) {
        event.subtype = TabletEvent::Subtype::tabletPoint;
        event.device = device;
        event.pressure = pressure;
    } else {
        event.device = source;
    }
    event.location = QtScreens::coordinates().toPoint(QPointF(QCursor::pos()));
    dispatchTablet(event);
}

// Presses while a press monitor is held; motion and keys only while an activity monitor is; key presses,
// releases and the device list while a key monitor is.
void X11GlobalInput::selectEvents()
{
    if (lost_)
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    unsigned char deviceBits[XIMaskLen(XI_LASTEVENT)] = {};
    if (!monitors_.empty() || !pressMonitors_.empty() || !activityMonitors_.empty())
        XISetMask(bits, XI_RawButtonPress);
    if (!activityMonitors_.empty()) {
        XISetMask(bits, XI_RawMotion);
        XISetMask(bits, XI_RawKeyPress);
    }
    if (!keyMonitors_.empty()) {
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        // The XInput protocol accepts this event only in a selection for all devices, which is why
        // it has a mask apart from the raw events.
        XISetMask(deviceBits, XI_HierarchyChanged);
    }
    if (!tabletMonitors_.empty())
        XISetMask(deviceBits, XI_HierarchyChanged);
    if (plainMouse_) {
        XISetMask(bits, XI_RawMotion);
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
    }
    // Each pen's own raw events; a pen no longer listed is deselected.
    unsigned char penBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(penBits, XI_RawMotion);
    XISetMask(penBits, XI_RawButtonPress);
    XISetMask(penBits, XI_RawButtonRelease);
    unsigned char noBits[XIMaskLen(XI_LASTEVENT)] = {};
    // The entries point at the bit arrays above, which must live until XISelectEvents has been
    // called. The first two entries are there in each call, and empty bits in them deselect.
    std::vector<XIEventMask> masks(2);
    masks[0].deviceid = XIAllMasterDevices;
    masks[0].mask_len = sizeof bits;
    masks[0].mask = bits;
    masks[1].deviceid = XIAllDevices;
    masks[1].mask_len = sizeof deviceBits;
    masks[1].mask = deviceBits;
    std::set<int> selected;
    for (const auto& [id, pen] : pens_) {
        masks.push_back({id, static_cast<int>(sizeof penBits), penBits});
        selected.insert(id);
    }
    // A mask stays with the server until it is replaced. With 9 and 12 selected before and only 12
    // listed now, 9 is sent an empty mask.
    for (int id : selectedPens_)
        if (!selected.count(id))
            masks.push_back({id, static_cast<int>(sizeof noBits), noBits});
    selectedPens_ = std::move(selected);
    // More than two entries means that single devices are named, and one of those may have just
    // gone away.
    if (masks.size() > 2) {
        DeviceErrorTrap trap(display_);
        XISelectEvents(display_, root_, masks.data(), static_cast<int>(masks.size()));
    } else {
        XISelectEvents(display_, root_, masks.data(), static_cast<int>(masks.size()));
    }
    // Xlib only buffers the request. With no reply to wait for, it might otherwise stay unsent for
    // a long time.
    XFlush(display_);
    readEventsLater();
}

void X11GlobalInput::readEvents()
{
    QPointer<X11GlobalInput> self(this);
    // Handlers run inside this loop and may delete the input, and the connection may be lost while
    // reading, so both are tested before each event.
    while (self && !lost_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // XGetEventData fetches the event's body, which has to be given back with XFreeEventData.
        // What is needed is copied out before that, since handlers run only afterwards.
        if (cookie->type != GenericEvent || cookie->extension != inputOpcode_ ||
            !XGetEventData(display_, cookie))
            continue;
        const int type = cookie->evtype;
        int button = 0;
        int source = 0;
        int keycode = 0;
        bool keyboardRemoved = false;
        bool devicesChanged = false;
        // Raw events selected on a pen itself come from that device; the others through a master.
        bool fromPen = false;
        const TabletPenDevice* pen = nullptr;
        double pressure = 0;
        if (type == XI_RawButtonPress || type == XI_RawButtonRelease || type == XI_RawMotion) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            button = type == XI_RawMotion ? 0 : raw->detail;
            source = raw->sourceid;
            fromPen = raw->deviceid == raw->sourceid;
            const auto found = pens_.find(source);
            if (fromPen && found != pens_.end()) {
                pen = &found->second;
                // An event lists only the axes that changed. The last known pressure is kept for
                // each pen, so a motion without a pressure value still reports the right one.
                double& last = penPressure_[source];
                const double* value = raw->valuators.values;
                // Values are packed, one for each bit set. With bits 0 and 2 set there are two
                // values, and axis 2 is the second; so `value` moves on only at set bits.
                for (int bit = 0; bit < raw->valuators.mask_len * 8; ++bit) {
                    if (!XIMaskIsSet(raw->valuators.mask, bit))
                        continue;
                    if (bit == pen->pressureAxis)
                        last = pen->pressure(*value);
                    ++value;
                }
                pressure = last;
            }
        } else if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
            keycode = static_cast<const XIRawEvent*>(cookie->data)->detail;
        } else if (type == XI_HierarchyChanged) {
            const auto* changed = static_cast<const XIHierarchyEvent*>(cookie->data);
            keyboardRemoved = changed->flags & (XISlaveRemoved | XISlaveDetached | XIMasterRemoved);
            devicesChanged = true;
        }
        XFreeEventData(display_, cookie);
        if (!tabletMonitors_.empty()) {
            // Reading the pens may call handlers with leave events, hence the test before the new
            // selection is made.
            if (devicesChanged) {
                readPens();
                if (self)
                    selectEvents();
            } else if (pen || (!fromPen && plainMouse_ && !pens_.count(source))) {
                tabletEvent(type, pen ? source : 0, source, button, pen, pressure);
            }
            if (!self)
                return;
        }
        // The pens' own events are the tablet monitors' alone; their masters' copies follow.
        if (fromPen)
            continue;
        // keycode is still 0 for events that are not from a key, so they fail this test.
        if (keycode >= kEvdevOffset && !keyMonitors_.empty())
            key(keycode - kEvdevOffset, type == XI_RawKeyPress);
        else if (keyboardRemoved)
            keyboardsChanged();
        if (!self)
            return;
        // Wheel steps count as activity, because they are sorted out only further down. Releases
        // and device changes do not.
        if (!activityMonitors_.empty() && type != XI_RawKeyRelease && type != XI_HierarchyChanged &&
            type != XI_RawButtonRelease)
            activity();
        if (!self)
            return;
        // 4 to 7 are wheel steps, not presses.
        if (type != XI_RawButtonPress || button == 0 || (button >= Button4 && button <= 7))
            continue;
        if (!pressMonitors_.empty())
            buttonPress(button, source);
        // Mouse-down monitors take left and right only.
        if (self && (button == Button1 || button == Button3))
            mouseDown(button, source);
    }
}

void X11GlobalInput::activity()
{
    eachMonitor(this, activityMonitors_, [&](const auto& handler) { handler(); });
}

void X11GlobalInput::key(int code, bool pressed)
{
    eachMonitor(this, keyMonitors_, [&](const KeyMonitor& monitor) { monitor.key(code, pressed); });
}

void X11GlobalInput::keyboardsChanged()
{
    // The callback is optional, so an empty one is skipped.
    eachMonitor(this, keyMonitors_, [&](const KeyMonitor& monitor) {
        if (monitor.devicesChanged)
            monitor.devicesChanged();
    });
}

// Round trips read pending events into Xlib's queue, where the socket no longer shows them.
void X11GlobalInput::readEventsLater() const
{
    // XQLength counts what is already queued without reading the socket. The call is queued so
    // that handlers do not run in the middle of the query that brought the events in.
    if (display_ && XQLength(display_) > 0)
        QMetaObject::invokeMethod(const_cast<X11GlobalInput*>(this), &X11GlobalInput::readEvents,
                                  Qt::QueuedConnection);
}

// Called for buttons 1 and 3 only, so 0 stands for left and 1 for right. The early return saves
// the server queries when nobody listens.
void X11GlobalInput::mouseDown(int button, int sourceDevice)
{
    if (monitors_.empty())
        return;
    GlobalMouseDown down;
    down.button = button == Button1 ? 0 : 1;
    down.location = QtScreens::coordinates().toPoint(QPointF(QCursor::pos()));
    down.tabletPoint = isPen(sourceDevice);

    eachMonitor(this, monitors_, [&](const auto& handler) { handler(down); });
}

void X11GlobalInput::buttonPress(int button, int sourceDevice)
{
    GlobalMouseDown down;
    // Left is 0 and each other button, the middle one included, is 1.
    down.button = button == Button1 ? 0 : 1;
    down.location = QtScreens::coordinates().toPoint(QPointF(QCursor::pos()));
    down.tabletPoint = isPen(sourceDevice);
    down.window = windowUnderPointer();

    eachMonitor(this, pressMonitors_, [&](const auto& handler) { handler(down); });
}

// The innermost window that holds the pointer, from the root down.
unsigned long X11GlobalInput::windowUnderPointer() const
{
    Window window = root_;
    // Each step asks which child of the window holds the pointer and goes into it. The window tree
    // can change between the steps, so the depth is limited to 32.
    for (int depth = 0; depth < 32; ++depth) {
        Window root = 0;
        Window child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display_, window, &root, &child, &rootX, &rootY, &x, &y, &mask) || !child)
            break;
        window = child;
    }
    readEventsLater();
    // 0 means that the pointer is over the bare root window.
    return window == root_ ? 0 : window;
}

// Matches whole words only: "Tablet Pen" is a pen, "OpenPad" is not. A device with an "Abs
// Pressure" axis counts whatever its name is.
bool X11GlobalInput::isPenDevice(const QString& name, const QStringList& axisLabels)
{
    static const QRegularExpression word(QStringLiteral("\\b(pen|stylus|eraser)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.contains(word) || axisLabels.contains(QStringLiteral("Abs Pressure"));
}

bool X11GlobalInput::isPen(int device) const
{
    // The whole list, so a device that just went away is simply not found.
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    bool pen = false;
    for (int i = 0; i < count; ++i) {
        if (devices[i].deviceid != device)
            continue;
        // Axis names are collected only for the one device that matches, since each takes a
        // further trip to the server.
        QStringList labels;
        for (int c = 0; c < devices[i].num_classes; ++c) {
            if (devices[i].classes[c]->type != XIValuatorClass)
                continue;
            const Atom label = reinterpret_cast<const XIValuatorClassInfo*>(devices[i].classes[c])->label;
            if (char* text = label ? XGetAtomName(display_, label) : nullptr) {
                labels.append(QString::fromLatin1(text));
                XFree(text);
            }
        }
        pen = isPenDevice(QString::fromUtf8(devices[i].name), labels);
        break;
    }
    if (devices)
        XIFreeDeviceInfo(devices);
    return pen;
}

double X11GlobalInput::secondsSinceLastInput() const
{
    if (!connected() || !hasIdleTime_)
        return 0;
    XScreenSaverInfo info{};
    const Status ok = XScreenSaverQueryInfo(display_, root_, &info);
    readEventsLater();
    // The server counts in milliseconds: 2500 becomes 2.5. A failed query gives 0, the same as
    // input at this very moment.
    return ok ? info.idle / 1000.0 : 0;
}

// Packs the state into bits: 1 for left, 2 for right, 4 for middle, so left and middle together
// give 5. X numbers the middle button 2 and the right one 3, hence the crossed order. Without a
// connection the answer is 0, as if none were pressed.
int X11GlobalInput::pressedMouseButtons() const
{
    if (!connected())
        return 0;
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // The mask is filled in even when the pointer is on another screen.
    XQueryPointer(display_, root_, &root, &child, &rootX, &rootY, &x, &y, &mask);
    readEventsLater();
    int buttons = 0;
    if (mask & Button1Mask)
        buttons |= 1;
    if (mask & Button3Mask)
        buttons |= 2;
    if (mask & Button2Mask)
        buttons |= 4;
    return buttons;
}
