/*
 * Checks FileSource and ReadWholeFile. Only regular files, reached directly or through a link, are
 * opened. A named pipe, a folder or a device is refused at construction with a message saying what
 * it is. A SizeLimit refuses a file above its byte count and names the limit in megabytes with its
 * description. It also stops a read when the file grows past the limit after it was opened.
 */
#include "platform/FileIo.h"
#include "support/PipeUnblocker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kivo {
namespace {

namespace fs = std::filesystem;

TEST(FileSourceTest, OnlyRegularFilesAreReadAndTheRestIsRefusedAtOnce) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // A link to /dev/zero under a file-like name must be refused as a device, unlike link.txt,
    // which reaches a regular file and is read.
    fs::create_symlink("/dev/zero", dir / "zero.laz");
    test::WriteText(dir / "real.txt", "text");
    fs::create_symlink("real.txt", dir / "link.txt");
    const test::PipeUnblocker unblocker(dir / "pipe");
    const std::pair<const char*, const char*> refused[] = {
        {"pipe", "is a named pipe, not a file"},
        {"folder", "is a folder, not a file"},
        {"zero.laz", "is a device, not a file"},
    };
    for (const auto& [name, why] : refused) {
        try {
            FileSource source(dir / name);
            FAIL() << name << " was opened";
        } catch (const ArchiveException& error) {
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(ReadWholeFile(dir / "link.txt"), "text") << "a link to a file is read";
}

TEST(FileSourceTest, AFileLargerThanItsLimitIsRefusedWithTheLimitNamed) {
    test::TempDir dir;
    // 3 << 20 is 3145728 bytes and the first limit, 2 << 20 (2097152), appears as "2 MB"; a limit
    // equal to the size reads the whole file, so the limit itself is allowed.
    test::WriteText(dir / "big.laz", std::string(3 << 20, 'x'));
    try {
        ReadWholeFile(dir / "big.laz", SizeLimit{2 << 20, "a project"});
        FAIL() << "read";
    } catch (const ArchiveException& error) {
        EXPECT_NE(std::string(error.what()).find("is larger than 2 MB, the most a project can be"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadWholeFile(dir / "big.laz", SizeLimit{3 << 20, "a project"}).size(), 3u << 20);
}

TEST(FileSourceTest, AFileGrowingPastItsLimitWhileReadStopsTheRead) {
    test::TempDir dir;
    test::WriteText(dir / "growing.txt", std::string(1000, 'x'));
    FileSource source(dir / "growing.txt", SizeLimit{4096, "a test file"});
    // The file grows from 1000 to 10000 bytes after opening, while the limit is 4096; the
    // 100000-byte buffer asks for more than all of it, so the read must throw instead of trusting
    // the size seen when the file was opened.
    test::WriteText(dir / "growing.txt", std::string(10000, 'x')); // the same file, longer
    std::string buffer(100000, '\0');
    EXPECT_THROW(source.Read(std::as_writable_bytes(std::span(buffer.data(), buffer.size()))),
                 ArchiveException);
}

} // namespace
} // namespace kivo
