// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanState.h"

#include "pet/model/records/DeskRecordSupport.h"
#include "platform/JsonBytes.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace {

// Strict reading of the plan's objects on top of DeskJsonReader: dates, integers and UUIDs.
class PlanReader : public DeskJsonReader {
public:
    using DeskJsonReader::DeskJsonReader;

    DeskDate date(const char* key) { return {number(key)}; }
    std::optional<DeskDate> optionalDate(const char* key)
    {
        const std::optional<double> n = optionalNumber(key);
        return n ? std::optional<DeskDate>(DeskDate{*n}) : std::nullopt;
    }
    std::optional<qint64> optionalInteger(const char* key)
    {
        // Absence is settled first, so `integer` runs only on a key that holds a number.
        if (!optionalNumber(key))
            return std::nullopt;
        return integer(key);
    }
    QUuid uuid(const char* key)
    {
        // On a bad id the null UUID merely fills the return value. The failure is recorded in the
        // reader, and readItem and readCountdown check `ok()` before they hand out a record.
        const std::optional<QUuid> id = uuidFromString(string(key));
        if (!id)
            fail();
        return id.value_or(QUuid());
    }
};

// JSON has no notation for infinity or NaN, and Qt would write null in their place. encoded()
// therefore tests each date with this and gives up instead of losing one.
bool finite(const DeskDate& date)
{
    return std::isfinite(date.seconds);
}

// An absent date passes, since no key is written for it.
bool finite(const std::optional<DeskDate>& date)
{
    return !date || finite(*date);
}

// An absent value leaves its key out altogether, which decoding reads back as absent.
void insertDate(QJsonObject& o, const char* key, const std::optional<DeskDate>& date)
{
    if (date)
        o.insert(QLatin1String(key), date->seconds);
}

template <typename T> void insertValue(QJsonObject& o, const char* key, const std::optional<T>& value)
{
    if (value)
        o.insert(QLatin1String(key), *value);
}

// The fields are read without a check after each one; a failure stays in the reader and the single
// `ok()` at the end decides. Ranges are not checked here: an item with `repeatDays` 0 loads, and
// nextOccurrence then returns none for it.
std::optional<DeskPlanItem> readItem(const QJsonValue& value)
{
    PlanReader r(value);
    DeskPlanItem item;
    item.id = r.uuid("id");
    item.title = r.string("title");
    item.link = r.string("link");
    item.acknowledged = r.boolean("acknowledged");
    item.due = r.optionalDate("due");
    item.repeatDays = r.optionalInteger("repeatDays");
    item.repeatHour = r.optionalInteger("repeatHour");
    item.repeatMinute = r.optionalInteger("repeatMinute");
    item.snoozedUntil = r.optionalDate("snoozedUntil");
    item.completedAt = r.optionalDate("completedAt");
    item.parkedDuringFocus = r.optionalBoolean("parkedDuringFocus");
    return r.ok() ? std::optional(item) : std::nullopt;
}

// Unlike an item's `due`, the deadline is required: a countdown without one is unreadable.
std::optional<DeskCountdown> readCountdown(const QJsonValue& value)
{
    PlanReader r(value);
    DeskCountdown countdown;
    countdown.id = r.uuid("id");
    countdown.title = r.string("title");
    countdown.deadline = r.date("deadline");
    countdown.acknowledged = r.boolean("acknowledged");
    return r.ok() ? std::optional(countdown) : std::nullopt;
}

// `pendingSince` is stored so that an invitation still open when the plan was written is open
// after loading too, and takeDue does not raise it a second time.
std::optional<DeskWaterSchedule> readWater(const QJsonValue& value)
{
    PlanReader r(value);
    DeskWaterSchedule water;
    water.minutes = r.integer("minutes");
    water.nextDue = r.date("nextDue");
    water.pendingSince = r.optionalDate("pendingSince");
    return r.ok() ? std::optional(water) : std::nullopt;
}

// The three texts are required once a checkpoint is present, so a partial one rejects the whole
// plan through readOptional.
std::optional<SavedCheckpoint> readCheckpoint(const QJsonValue& value)
{
    PlanReader r(value);
    SavedCheckpoint checkpoint;
    checkpoint.title = r.string("title");
    checkpoint.nextStep = r.string("nextStep");
    checkpoint.resource = r.string("resource");
    return r.ok() ? std::optional(checkpoint) : std::nullopt;
}

// Every element read by `read`, or none when one fails or the value is not an array.
template <typename T, typename Read> std::optional<QList<T>> readList(const QJsonValue& value, Read read)
{
    // A missing key arrives as an undefined value and fails here, while an empty array gives an
    // empty list, which is a valid result.
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<T> list;
    list.reserve(array.size());
    for (const QJsonValue& element : array) {
        std::optional<T> t = read(element);
        // One unreadable element discards the list, so a damaged record is not dropped quietly
        // while the others load.
        if (!t)
            return std::nullopt;
        list.append(std::move(*t));
    }
    return list;
}

// The value under an optional key read by `read`; `ok` turns false when present but unreadable.
template <typename Read>
auto readOptional(const QJsonObject& o, const char* key, Read read, bool& ok) -> decltype(read(QJsonValue()))
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // A result of none can mean absent or unreadable, and only `ok` tells them apart. It is only
    // ever lowered, so one flag can be passed through several calls.
    auto result = read(v);
    if (!result)
        ok = false;
    return result;
}

} // namespace

DeskPlanItem::DeskPlanItem(const QUuid& id, const QString& title, const QString& link,
                           const std::optional<DeskDate>& due, const std::optional<qint64>& repeatDays)
    : id(id), title(title), link(link), due(due), repeatDays(repeatDays)
{
    // A due time of 14:45 local stores 14 and 45. nextOccurrence prefers these to `due`, so a
    // later change of `due` alone does not move the repeats. Without `due` both stay absent and
    // the rule falls back to 09:00. The zone here is the system's, whichever zone is later passed
    // to nextOccurrence.
    if (due && repeatDays) {
        const QTime local = due->toDateTime().toLocalTime().time();
        repeatHour = local.hour();
        repeatMinute = local.minute();
    }
}

std::optional<DeskDate> DeskPlanItem::reminder() const
{
    // takeDue sets `acknowledged` on the item whose reminder it takes, so the next call returns
    // none. A new due or snooze time has no effect until that flag is cleared.
    if (acknowledged || completedAt)
        return std::nullopt;
    return snoozedUntil ? snoozedUntil : due;
}

std::optional<QByteArray> DeskPlanState::encoded() const
{
    QJsonArray itemArray;
    for (const DeskPlanItem& item : items) {
        // The check comes before the object is built, and one bad date abandons the whole
        // encoding, so no partial plan is returned.
        if (!finite(item.due) || !finite(item.snoozedUntil) || !finite(item.completedAt))
            return std::nullopt;
        QJsonObject o{{QLatin1String("id"), uuidString(item.id)},
                      {QLatin1String("title"), item.title},
                      {QLatin1String("link"), item.link},
                      {QLatin1String("acknowledged"), item.acknowledged}};
        // QJsonObject keeps its keys sorted, so the order of these inserts does not matter.
        insertDate(o, "due", item.due);
        insertValue(o, "repeatDays", item.repeatDays);
        insertValue(o, "repeatHour", item.repeatHour);
        insertValue(o, "repeatMinute", item.repeatMinute);
        insertDate(o, "snoozedUntil", item.snoozedUntil);
        insertDate(o, "completedAt", item.completedAt);
        insertValue(o, "parkedDuringFocus", item.parkedDuringFocus);
        itemArray.append(o);
    }
    QJsonArray countdownArray;
    for (const DeskCountdown& countdown : countdowns) {
        if (!finite(countdown.deadline))
            return std::nullopt;
        countdownArray.append(QJsonObject{{QLatin1String("id"), uuidString(countdown.id)},
                                          {QLatin1String("title"), countdown.title},
                                          {QLatin1String("deadline"), countdown.deadline.seconds},
                                          {QLatin1String("acknowledged"), countdown.acknowledged}});
    }
    // These three keys are written even for an empty plan, because decode requires them.
    QJsonObject root{{QLatin1String("items"), itemArray},
                     {QLatin1String("countdowns"), countdownArray},
                     {QLatin1String("quiet"), quiet}};
    // A schedule that is off writes no "water" key, and readOptional turns the missing key back
    // into an absent schedule.
    if (water) {
        if (!finite(water->nextDue) || !finite(water->pendingSince))
            return std::nullopt;
        QJsonObject o{{QLatin1String("minutes"), water->minutes},
                      {QLatin1String("nextDue"), water->nextDue.seconds}};
        insertDate(o, "pendingSince", water->pendingSince);
        root.insert(QLatin1String("water"), o);
    }
    if (!finite(lastWaterConfirmation))
        return std::nullopt;
    insertDate(root, "lastWaterConfirmation", lastWaterConfirmation);
    if (checkpoint)
        root.insert(QLatin1String("checkpoint"),
                    QJsonObject{{QLatin1String("title"), checkpoint->title},
                                {QLatin1String("nextStep"), checkpoint->nextStep},
                                {QLatin1String("resource"), checkpoint->resource}});
    insertValue(root, "interruptFocus", interruptFocus);
    return JsonBytes::write(QJsonDocument(root), QJsonDocument::Compact);
}

std::optional<DeskPlanState> DeskPlanState::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON is not enough: a document whose root is an array is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    // This reader records failures of the top-level keys only. Each nested record has a reader of
    // its own and reports failure by returning none.
    PlanReader r{QJsonValue(root)};
    DeskPlanState state;
    const auto items = readList<DeskPlanItem>(r.value("items"), readItem);
    const auto countdowns = readList<DeskCountdown>(r.value("countdowns"), readCountdown);
    state.quiet = r.boolean("quiet");
    state.lastWaterConfirmation = r.optionalDate("lastWaterConfirmation");
    state.interruptFocus = r.optionalBoolean("interruptFocus");
    // `r.ok()` has to be taken after the last read through `r`, or a later failure would go
    // unnoticed. The two readOptional calls can then only turn the flag false.
    bool ok = r.ok() && items && countdowns;
    state.water = readOptional(root, "water", readWater, ok);
    state.checkpoint = readOptional(root, "checkpoint", readCheckpoint, ok);
    if (!ok)
        return std::nullopt;
    // The lists may be dereferenced only past the check above, which covers the case where either
    // is none.
    state.items = *items;
    state.countdowns = *countdowns;
    return state;
}
