// The memo body's RTF reader: whatever it reads is a well-formed body, and writing that body and reading
// it again gives the same body.
#include "FuzzSupport.h"

#include "planner/model/DeskMemoRtf.h"

#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<DeskMemoBody> body = DeskMemoRtf::read(input);
    if (!body)
        return 0;
    FUZZ_CHECK(!body->isEmpty());
    qsizetype covered = 0;
    for (qsizetype i = 0; i < body->runs().size(); ++i) {
        const DeskMemoBody::Run& run = body->runs()[i];
        FUZZ_CHECK(run.length > 0);
        FUZZ_CHECK(i == 0 || body->runs()[i - 1].marks != run.marks);
        covered += run.length;
    }
    FUZZ_CHECK(covered == body->size());
    const std::optional<QByteArray> written = DeskMemoRtf::write(*body);
    FUZZ_CHECK(written.has_value());
    const std::optional<DeskMemoBody> again = DeskMemoRtf::read(*written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *body);
    return 0;
}
