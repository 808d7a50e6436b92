#include "platform/FileIo.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::FileSizeLimit;

TEST(AtomicFileWriterTest, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "bench.ini";
    test::WriteText(target, "old");
    WriteFileAtomically(target, "new content");
    EXPECT_EQ(test::ReadText(target), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(AtomicFileWriterTest, AFailedWriteLeavesThePreviousFileAsItWas) {
    test::TempDir dir;
    const auto target = dir / "project.laz";
    const std::string previous(100000, 'p');
    test::WriteText(target, previous);
    {
        const FileSizeLimit limit(4096);
        EXPECT_THROW(WriteFileAtomically(target, std::string(50000, 'n')), ArchiveException);
    }
    EXPECT_EQ(test::ReadText(target), previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(AtomicFileWriterTest, AnUncommittedWriterRemovesItsTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "TestLeads.cal";
    {
        AtomicFileWriter writer(target);
        const char data[] = "partial";
        writer.Write(std::as_bytes(std::span(data)));
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(AtomicFileWriterTest, SavingIntoAMissingFolderSaysSo) {
    test::TempDir dir;
    try {
        WriteFileAtomically(dir / "missing" / "x.ini", "x");
        FAIL() << "the save reported success";
    } catch (const ArchiveException& error) {
        EXPECT_NE(std::string(error.what()).find("Could not save"), std::string::npos);
    }
}

} // namespace
} // namespace kivo
