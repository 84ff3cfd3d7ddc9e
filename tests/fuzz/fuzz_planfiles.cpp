// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's files, "Plan.json" and "Memos.json" (the first byte picks which, the rest is the file):
// whatever is read is written so that reading that again gives the same value and writing it the same
// bytes, every text included.
#include "FuzzSupport.h"

#include "planner/model/DeskMemo.h"
#include "planner/model/DeskPlanState.h"

#include <cstdint>

namespace {

void plan(const QByteArray& input)
{
    const std::optional<DeskPlanState> state = DeskPlanState::decode(input);
    if (!state)
        return;
    const std::optional<QByteArray> written = state->encoded();
    // Only a date that is not a finite number is refused, and such a file is not read.
    FUZZ_CHECK(written.has_value());
    const std::optional<DeskPlanState> again = DeskPlanState::decode(*written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *state);
    FUZZ_CHECK(again->encoded() == written);
}

void memos(const QByteArray& input)
{
    const std::optional<QList<DeskMemo>> list = DeskMemo::decode(input);
    if (!list)
        return;
    const QByteArray written = DeskMemo::encode(*list);
    const std::optional<QList<DeskMemo>> again = DeskMemo::decode(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *list);
    FUZZ_CHECK(DeskMemo::encode(*again) == written);
    for (const DeskMemo& memo : *list)
        memo.summary();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        plan(input);
    else
        memos(input);
    return 0;
}
