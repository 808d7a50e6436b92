#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivo {

// Raised by every archive read past the end of the data, and by sinks and sources on I/O errors.
class ArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of data or throws ArchiveException.
    virtual void Write(std::span<const std::byte> data) = 0;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to data.size() bytes; returns fewer only at the end of the data. Throws on I/O
    // errors.
    virtual std::size_t Read(std::span<std::byte> data) = 0;
};

class MemorySink final : public ByteSink {
public:
    void Write(std::span<const std::byte> data) override;
    const std::vector<std::byte>& Bytes() const { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::byte> data)
        : m_data(data) {}
    std::size_t Read(std::span<std::byte> data) override;

private:
    std::span<const std::byte> m_data;
    std::size_t m_position = 0;
};

// The binary archive of the project, driver and test-lead files: little-endian values written
// back to back with no padding, tags or names. One Archive either stores or loads, so a record's
// serialize function is written once for both directions:
//
//   int32   4 bytes, two's complement
//   double  8 bytes, IEEE 754 binary64
//   raw8    8 bytes copied unchanged
//   string  written as FF, FFFE (wide marker), a length in UTF-16 units (1 byte below 255;
//           FF + 16 bits below 0xFFFE; FF FFFF + 32 bits otherwise), then UTF-16LE units.
//           Read in that form or in the narrow form (the same lengths without the marker,
//           followed by Windows-1252 bytes).
//
// Loading past the end of the data raises ArchiveException. A double that is not a finite number
// (infinity, NaN) loads as 0 and is counted: nothing read from a file may carry a non-number
// into the program. Strings are UTF-8 in memory.
// Not thread-safe; use from one thread.
class Archive {
public:
    explicit Archive(ByteSink& sink);
    explicit Archive(ByteSource& source);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_sink != nullptr; }
    bool IsLoading() const { return m_source != nullptr; }

    void Int32(std::int32_t& value);
    void Double(double& value);
    void Raw8(std::array<std::byte, 8>& value);
    void String(std::string& value);
    void Doubles(double* values, std::size_t count);
    // Storing only: writes values that the archive must not be given write access to.
    void WriteDoubles(const double* values, std::size_t count);
    // An int32 flag: stored as 1 or 0; on loading only the value 1 counts as set.
    void Flag(bool& value);

    // Writes what is buffered to the sink. Storing callers must call it when done.
    void Flush();

    // Loading: how many doubles were not finite and were read as 0.
    std::size_t NonFiniteReplaced() const { return m_nonFinite; }

private:
    void WriteBytes(const void* data, std::size_t size);
    void ReadBytes(void* data, std::size_t size);
    std::uint32_t ReadStringLength(bool& wide);
    void KeepFinite(double* values, std::size_t count);
    void StoreString(const std::string& value);
    std::string LoadString();

    ByteSink* m_sink = nullptr;
    ByteSource* m_source = nullptr;
    std::vector<std::byte> m_buffer;
    std::size_t m_begin = 0; // loading: first unread byte
    std::size_t m_end = 0;   // bytes held in the buffer
    std::size_t m_nonFinite = 0;
};

} // namespace kivo
