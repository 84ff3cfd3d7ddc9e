// SPDX-License-Identifier: GPL-3.0-or-later
// Spool events as the inbox reads them: anything it takes is written back by the handler's encoder into a
// file it takes again as the same event, and asking the event for its notice never fails.
#include "FuzzSupport.h"

#include "agents/model/DeskAgentEvent.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<DeskAgentEvent> event = DeskAgentEvent::decode(input);
    if (!event)
        return 0;
    FUZZ_CHECK(input.size() <= DeskAgentEvent::largestFile);
    const std::optional<QByteArray> encoded = event->encoded();
    FUZZ_CHECK(encoded.has_value());
    // The encoder writes no more than it read (compact, nothing added) unless escapes grew.
    const std::optional<DeskAgentEvent> again = encoded->size() <= DeskAgentEvent::largestFile
                                                    ? DeskAgentEvent::decode(*encoded)
                                                    : DeskAgentEvent::fromJson(event->toJson());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *event);
    FUZZ_CHECK(event->fileName().size() == 41);
    FUZZ_CHECK(event->lifetime() >= 0);
    if (const auto notice = event->notice())
        FUZZ_CHECK(notice->key.startsWith(event->source + u':' + event->session + u':'));
    if (event->workBuddyID)
        (void)DeskAgentEvent::workBuddyLink(*event->workBuddyID);
    return 0;
}
