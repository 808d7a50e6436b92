/*
 * Checks the archive's byte layout and how it reads back. An Archive built on a MemorySink writes,
 * and one built on a MemorySource reads, through the same calls (String, Int32, Double, Flag,
 * Raw8, Doubles), which take their values by reference. Each writing test calls Flush before the
 * sink's bytes are examined. Strings are written in a wide form: a marker, a length prefix that
 * grows with the length, then two bytes per character. A narrow form with its own length prefix is
 * accepted on reading. Numbers go out little-endian and back to back, and any read past the end of
 * the data throws ArchiveException.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kivo {
namespace {

std::vector<std::uint8_t> Bytes(const MemorySink& sink) {
    std::vector<std::uint8_t> bytes;
    for (const std::byte b : sink.Bytes()) {
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    return bytes;
}

std::vector<std::byte> AsBytes(const std::vector<std::uint8_t>& values) {
    std::vector<std::byte> bytes;
    for (const std::uint8_t v : values) {
        bytes.push_back(static_cast<std::byte>(v));
    }
    return bytes;
}

MemorySink StoreString(std::string text) {
    MemorySink sink;
    Archive archive(sink);
    archive.String(text);
    archive.Flush();
    return sink;
}

std::string LoadString(std::vector<std::byte> bytes) {
    MemorySource source(bytes);
    Archive archive(source);
    std::string text;
    archive.String(text);
    return text;
}

struct StringCase {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
};

void PrintTo(const StringCase& c, std::ostream* out) {
    *out << c.length << " characters";
}

class ArchiveStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(ArchiveStringTest, WritesTheWideFormWithItsLengthPrefixAndReadsItBack) {
    const StringCase& c = GetParam();
    std::string text(c.length, 'x');
    // Every seventh character is set to a letter, so a shifted or dropped character shows after
    // reading back.
    for (std::size_t i = 0; i < text.size(); i += 7) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    const MemorySink sink = StoreString(text);
    const std::vector<std::uint8_t> bytes = Bytes(sink);
    // Two bytes follow the prefix for each character: 254 characters take 4 + 508 = 512 bytes.
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.length);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(),
                                        bytes.begin() + static_cast<long>(c.prefix.size())),
              c.prefix);
    EXPECT_EQ(LoadString(sink.Bytes()), text);
}

// After the three-byte marker, a length below 255 takes one byte. 255 is escaped by 0xFF and
// written in two bytes. 65534 and 70000 are escaped twice and take four bytes: 70000 = 0x00011170
// appears as 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ArchiveStringTest,
    ::testing::Values(
        StringCase{0, {0xFF, 0xFE, 0xFF, 0x00}}, StringCase{254, {0xFF, 0xFE, 0xFF, 0xFE}},
        StringCase{255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        StringCase{65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        StringCase{70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));

TEST(ArchiveTest, StringsKeepCharactersOutsideAscii) {
    // Accented Latin, Greek, a dash and a character beyond U+FFFF, all held as UTF-8.
    const std::string text = "Résonance 50 Ω – ♪ 𝄞";
    EXPECT_EQ(LoadString(StoreString(text).Bytes()), text);
}

TEST(ArchiveTest, ReadsNarrowStringsAsWindows1252) {
    // A narrow string: one length byte, 5, then bytes read as Windows-1252, so 0x80 and 0xE9
    // become the euro sign and é.
    EXPECT_EQ(LoadString(AsBytes({0x05, 'W', '8', ' ', 0x80, 0xE9})), "W8 €é");
    // A narrow length of 300 is 0xFF followed by 0x012C in two little-endian bytes.
    std::vector<std::uint8_t> longNarrow{0xFF, 0x2C, 0x01};
    longNarrow.insert(longNarrow.end(), 300, 'n');
    EXPECT_EQ(LoadString(AsBytes(longNarrow)), std::string(300, 'n'));
}

TEST(ArchiveTest, NumbersAreLittleEndianBackToBack) {
    MemorySink sink;
    Archive out(sink);
    std::int32_t one = 1;
    double value = 1.0;
    std::array<std::byte, 8> raw{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4},
                                 std::byte{5}, std::byte{6}, std::byte{7}, std::byte{8}};
    bool flag = true;
    out.Int32(one);
    out.Double(value);
    out.Raw8(raw);
    out.Flag(flag);
    out.Flush();
    // 24 bytes with no padding: 1 in four bytes, 1.0 as an IEEE 754 double ending in 0xF0 0x3F,
    // the raw bytes unchanged, then the flag as a four-byte 1.
    EXPECT_EQ(Bytes(sink), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                                                      1, 2, 3, 4, 5, 6, 7, 8, 1, 0, 0,    0}));
}

TEST(ArchiveTest, OnlyOneCountsAsASetFlag) {
    // Three four-byte values: only 1 reads as set, while 2 and all-ones read as clear.
    const auto bytes = AsBytes({1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    MemorySource source(bytes);
    Archive in(source);
    bool a = false;
    bool b = true;
    bool c = true;
    in.Flag(a);
    in.Flag(b);
    in.Flag(c);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
}

TEST(ArchiveTest, ReadingPastTheEndThrows) {
    {
        const auto bytes = AsBytes({1, 2, 3});
        MemorySource source(bytes);
        Archive in(source);
        std::int32_t value = 0;
        // Three bytes cannot fill a 32-bit value.
        EXPECT_THROW(in.Int32(value), ArchiveException);
    }
    {
        // A string that claims more characters than the data holds.
        const auto bytes = AsBytes({0xFF, 0xFE, 0xFF, 0x10, 'a', 0});
        MemorySource source(bytes);
        Archive in(source);
        std::string text;
        EXPECT_THROW(in.String(text), ArchiveException);
    }
    {
        // A 4-gigabyte length runs into the end of the data, not into the allocator.
        const auto bytes = AsBytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF});
        MemorySource source(bytes);
        Archive in(source);
        std::string text;
        EXPECT_THROW(in.String(text), ArchiveException);
    }
    {
        const auto bytes = AsBytes({1, 2, 3, 4, 5, 6, 7});
        MemorySource source(bytes);
        Archive in(source);
        std::array<std::byte, 8> raw{};
        EXPECT_THROW(in.Raw8(raw), ArchiveException);
    }
}

TEST(ArchiveTest, LargeArraysRoundTrip) {
    std::vector<double> values(300000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<double>(i) * 0.5 - 7.25;
    }
    MemorySink sink;
    Archive out(sink);
    std::int32_t marker = 42;
    out.Int32(marker);
    // The array starts four bytes in, right after the marker.
    out.Doubles(values.data(), values.size());
    out.Flush();

    MemorySource source(sink.Bytes());
    Archive in(source);
    std::int32_t readMarker = 0;
    std::vector<double> read(values.size());
    in.Int32(readMarker);
    in.Doubles(read.data(), read.size());
    EXPECT_EQ(readMarker, 42);
    EXPECT_EQ(read, values);
    double past = 0;
    // The array used up the data exactly, so one more double throws.
    EXPECT_THROW(in.Double(past), ArchiveException);
}

} // namespace
} // namespace kivo
