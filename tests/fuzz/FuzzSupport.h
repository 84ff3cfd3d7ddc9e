// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// A broken property: says which, and aborts so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                             \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

#include <QByteArray>

#include <cstdint>
#include <cstring>

// The fuzzer's bytes taken piece by piece; past the end every piece is zero.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t u16() { return uint16_t(byte() | (byte() << 8)); }
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }
    double real()
    {
        uint64_t bits = uint64_t(u32()) | (uint64_t(u32()) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // At most `most` bytes, fewer at the end.
    QByteArray take(size_t most)
    {
        const size_t n = std::min(most, size - std::min(at, size));
        const QByteArray piece(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        return piece;
    }
    QByteArray rest() { return take(size); }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};
