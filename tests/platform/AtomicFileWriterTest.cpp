#include "platform/FileIo.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

TEST(AtomicFileWriterTest, SavesKilledMidwayLeaveTheTargetAndOneTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "bench.laz";
    test::WriteText(target, "the user's project");
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFileWriter writer(target);
            const char data[] = "half a project";
            writer.Write(std::as_bytes(std::span(data)));
            ::_exit(0); // killed: no destructor, no commit
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    EXPECT_EQ(test::ReadText(target), "the user's project");
    EXPECT_TRUE(std::filesystem::exists(AtomicFileWriter::TemporaryFor(target)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
    // The next save takes the leftover over and leaves nothing beside the target.
    WriteFileAtomically(target, "saved again");
    EXPECT_EQ(test::ReadText(target), "saved again");
    EXPECT_FALSE(std::filesystem::exists(AtomicFileWriter::TemporaryFor(target)));
}

TEST(AtomicFileWriterTest, TwoSavesOfOneFileDoNotWriteIntoEachOther) {
    test::TempDir dir;
    const auto target = dir / "bench.laz";
    AtomicFileWriter first(target);
    EXPECT_THROW(AtomicFileWriter second(target), ArchiveException);
    const char data[] = "first";
    first.Write(std::as_bytes(std::span(data)));
    first.Commit();
    EXPECT_EQ(test::ReadText(target), std::string("first", 6));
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
