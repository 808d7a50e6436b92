/*
 * Moves typed values between a record's serialize code and a ByteSink or ByteSource, through one
 * 64 KiB buffer that gathers small values and lets large blocks pass straight through. Every typed
 * member checks IsStoring, then either writes the value's memory as it stands or reads into it.
 * Strings are turned into UTF-16 and written behind a length prefix. Loading reads that form or
 * the narrow one and gives back UTF-8. Doubles read from the source pass through KeepFinite, which
 * zeroes non-numbers and counts them. A storing archive holds its last bytes in the buffer until
 * Flush sends them on.
 */
#include "Archive.h"

#include <cmath>

#include "TextEncoding.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kivo {

// Values are copied as raw memory in both directions, so a big-endian host would write every
// number byte-swapped; the assertion stops such a build instead.
static_assert(std::endian::native == std::endian::little,
              "the archive copies values in host order, which must be little-endian");

namespace {
// Small enough that large arrays pass straight between the file and their memory.
constexpr std::size_t kBufferSize = 1 << 16;
// Strings are read in pieces of this many bytes or UTF-16 units, so memory grows only as fast as
// data actually arrives from the source.
constexpr std::size_t kStringChunk = 1 << 16;
const char* const kEndOfData = "The file ended before all of its data could be read.";
} // namespace

void MemorySink::Write(std::span<const std::byte> data) {
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
}

std::size_t MemorySource::Read(std::span<std::byte> data) {
    // At the end of the data this returns 0, which ReadBytes takes as the end of the file; with 10
    // bytes left and 16 asked, 10 are copied.
    const std::size_t count = std::min(data.size(), m_data.size() - m_position);
    std::memcpy(data.data(), m_data.data() + m_position, count);
    m_position += count;
    return count;
}

Archive::Archive(ByteSink& sink)
    : m_sink(&sink)
    , m_buffer(kBufferSize) {}

Archive::Archive(ByteSource& source)
    : m_source(&source)
    , m_buffer(kBufferSize) {}

void Archive::Flush() {
    if (m_sink != nullptr && m_end > 0) {
        m_sink->Write(std::span<const std::byte>(m_buffer.data(), m_end));
        m_end = 0;
    }
}

void Archive::WriteBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::byte*>(data);
    // A block at least as large as the buffer is sent after what is already buffered, so bytes
    // keep their order, and it is written without a copy.
    if (size >= kBufferSize) {
        Flush();
        m_sink->Write(std::span<const std::byte>(bytes, size));
        return;
    }
    // Example: with 65530 bytes buffered, an 8-byte double does not fit, so the buffer goes to the
    // sink first and the double starts an empty one.
    if (m_end + size > kBufferSize) {
        Flush();
    }
    std::memcpy(m_buffer.data() + m_end, bytes, size);
    m_end += size;
}

void Archive::ReadBytes(void* data, std::size_t size) {
    auto* out = static_cast<std::byte*>(data);
    // Bytes left over from the last refill are served first; m_end minus m_begin is what is still
    // unread.
    const std::size_t buffered = std::min(size, m_end - m_begin);
    std::memcpy(out, m_buffer.data() + m_begin, buffered);
    m_begin += buffered;
    out += buffered;
    size -= buffered;
    if (size == 0) {
        return;
    }
    // Example: 40000 bytes still wanted once the buffer is used up are read straight into the
    // caller's memory. This loops because a source may return fewer bytes than asked. Smaller
    // remainders refill the buffer instead and keep its tail for the next calls.
    if (size >= kBufferSize / 2) {
        // Large arrays go straight into the caller's memory.
        while (size > 0) {
            const std::size_t got = m_source->Read(std::span<std::byte>(out, size));
            if (got == 0) {
                throw ArchiveException(kEndOfData);
            }
            out += got;
            size -= got;
        }
        return;
    }
    while (size > 0) {
        // The buffer is fully used here, so it is refilled from its start; a short read is fine,
        // since the loop asks again until size reaches 0.
        m_begin = 0;
        m_end = m_source->Read(std::span<std::byte>(m_buffer.data(), kBufferSize));
        if (m_end == 0) {
            throw ArchiveException(kEndOfData);
        }
        const std::size_t count = std::min(size, m_end);
        std::memcpy(out, m_buffer.data(), count);
        m_begin = count;
        out += count;
        size -= count;
    }
}

void Archive::Int32(std::int32_t& value) {
    if (IsStoring()) {
        WriteBytes(&value, sizeof value);
    } else {
        ReadBytes(&value, sizeof value);
    }
}

void Archive::Double(double& value) {
    if (IsStoring()) {
        WriteBytes(&value, sizeof value);
    } else {
        // Reading into a local means that a read cut short throws before value is touched.
        double read = 0.0;
        ReadBytes(&read, sizeof read);
        KeepFinite(&read, 1);
        value = read;
    }
}

// Runs on every double that is loaded, so NaN and infinities never leave the archive; m_nonFinite
// is what NonFiniteReplaced reports.
void Archive::KeepFinite(double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            values[i] = 0.0;
            ++m_nonFinite;
        }
    }
}

void Archive::Raw8(std::array<std::byte, 8>& value) {
    if (IsStoring()) {
        WriteBytes(value.data(), value.size());
    } else {
        ReadBytes(value.data(), value.size());
    }
}

void Archive::Doubles(double* values, std::size_t count) {
    if (IsStoring()) {
        WriteBytes(values, count * sizeof(double));
    } else {
        try {
            ReadBytes(values, count * sizeof(double));
        } catch (const ArchiveException&) {
            KeepFinite(values, count); // what a file that ends midway left here is kept
            throw;
        }
        KeepFinite(values, count);
    }
}

void Archive::WriteDoubles(const double* values, std::size_t count) {
    WriteBytes(values, count * sizeof(double));
}

void Archive::Flag(bool& value) {
    // When storing, raw is 1 or 0 and value comes back unchanged. When loading, raw is
    // overwritten, and any value but 1, such as 2 or -1, loads as false.
    std::int32_t raw = value ? 1 : 0;
    Int32(raw);
    value = raw == 1;
}

void Archive::String(std::string& value) {
    if (IsStoring()) {
        StoreString(value);
    } else {
        value = LoadString();
    }
}

void Archive::StoreString(const std::string& value) {
    // Always stored in the wide form. Example: "Kivo" is 4 units and gives FF FE FF 04, then 8
    // bytes of text; 300 units give FF FE FF FF 2C 01.
    const std::u16string units = Utf8ToUtf16(value);
    const std::size_t length = units.size();
    const std::uint8_t escape = 0xFF;
    const std::uint16_t wideMarker = 0xFFFE;
    WriteBytes(&escape, 1);
    WriteBytes(&wideMarker, 2);
    if (length < 0xFF) {
        const auto byteLength = static_cast<std::uint8_t>(length);
        WriteBytes(&byteLength, 1);
    } else if (length < 0xFFFE) {
        const auto wordLength = static_cast<std::uint16_t>(length);
        WriteBytes(&escape, 1);
        WriteBytes(&wordLength, 2);
    } else {
        const std::uint16_t longMarker = 0xFFFF;
        const auto dwordLength = static_cast<std::uint32_t>(length);
        WriteBytes(&escape, 1);
        WriteBytes(&longMarker, 2);
        WriteBytes(&dwordLength, 4);
    }
    WriteBytes(units.data(), length * sizeof(char16_t));
}

std::uint32_t Archive::ReadStringLength(bool& wide) {
    wide = false;
    std::uint8_t byteLength = 0;
    ReadBytes(&byteLength, 1);
    // A first byte below FF is a whole narrow length.
    if (byteLength < 0xFF) {
        return byteLength;
    }
    std::uint16_t wordLength = 0;
    ReadBytes(&wordLength, 2);
    // After FF, the word FFFE marks the wide form, whose length follows with the same escapes; any
    // other word is a narrow 16-bit length, or FFFF announcing 32 bits.
    if (wordLength == 0xFFFE) {
        wide = true;
        ReadBytes(&byteLength, 1);
        if (byteLength < 0xFF) {
            return byteLength;
        }
        ReadBytes(&wordLength, 2);
    }
    if (wordLength < 0xFFFF) {
        return wordLength;
    }
    std::uint32_t dwordLength = 0;
    ReadBytes(&dwordLength, 4);
    if (dwordLength == 0xFFFFFFFF) {
        throw ArchiveException("The file holds a text longer than this program can read.");
    }
    return dwordLength;
}

std::string Archive::LoadString() {
    bool wide = false;
    std::size_t remaining = ReadStringLength(wide);
    // Read in chunks so that a corrupt length runs into the end of the data before it can
    // make us allocate gigabytes.
    if (wide) {
        std::u16string units;
        while (remaining > 0) {
            const std::size_t count = std::min(remaining, kStringChunk);
            const std::size_t old = units.size();
            units.resize(old + count);
            ReadBytes(units.data() + old, count * sizeof(char16_t));
            remaining -= count;
        }
        // Wide text arrives as UTF-16 units; narrow text, below, as Windows-1252 bytes; both
        // become UTF-8.
        return Utf16ToUtf8(units);
    }
    std::string bytes;
    while (remaining > 0) {
        const std::size_t count = std::min(remaining, kStringChunk);
        const std::size_t old = bytes.size();
        bytes.resize(old + count);
        ReadBytes(bytes.data() + old, count);
        remaining -= count;
    }
    return Cp1252ToUtf8(bytes);
}

} // namespace kivo
