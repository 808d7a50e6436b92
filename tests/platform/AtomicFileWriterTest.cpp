/*
 * Checks that WriteFileAtomically and AtomicFileWriter change the target only when a save
 * succeeds, and that afterwards nothing is left beside the target except, at most, what a killed
 * save left. Each test works in a fresh test::TempDir: it plants files or links, saves, then
 * compares the target's text and counts the folder's entries with EntryCount, so any surviving
 * temporary file shows up as an extra entry. Failures are provoked with a FileSizeLimit held
 * during the save, forked children that exit without committing, a missing folder, planted links,
 * a folder, a pipe and a loop of links. File modes are checked against a set umask.
 */
#include "platform/FileIo.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivo {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;

// Counts only the entries directly in folder, without recursing into subfolders; the tests use the
// count to prove that no temporary file survived beside the target.
std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Hands text to the writer as raw bytes, so the tests can pass literals; the span views text's own
// buffer, with no copy and no terminator.
void Write(AtomicFileWriter& writer, std::string_view text) {
    writer.Write(std::as_bytes(std::span(text.data(), text.size())));
}

TEST(AtomicFileWriterTest, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "bench.ini";
    test::WriteText(target, "old");
    WriteFileAtomically(target, "new content");
    EXPECT_EQ(test::ReadText(target), "new content");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// A FileSizeLimit of 4096 is held while 50000 bytes are saved, so the save must throw; the old
// 100000 bytes must survive and no temporary file may stay.
TEST(AtomicFileWriterTest, AFailedWriteLeavesThePreviousFileAsItWasAndSaysSoOnce) {
    test::TempDir dir;
    const auto target = dir / "project.laz";
    const std::string previous(100000, 'p');
    test::WriteText(target, previous);
    try {
        // Lives only inside the try block, so it is gone before the target is read back below.
        const FileSizeLimit limit(4096);
        WriteFileAtomically(target, std::string(50000, 'n'));
        FAIL() << "the save reported success";
    } catch (const ArchiveException& error) {
        const std::string text = error.what();
        const std::size_t first = text.find("left as it was");
        ASSERT_NE(first, std::string::npos) << text;
        // Searching again from first + 1 catches a second "left as it was" anywhere after the
        // first, so the message must say it exactly once.
        EXPECT_EQ(text.find("left as it was", first + 1), std::string::npos) << text;
    }
    EXPECT_EQ(test::ReadText(target), previous);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// A writer destroyed without Commit must delete its temporary file and never create the target;
// its temporary name must be recognisable as belonging to TestLeads.cal.
TEST(AtomicFileWriterTest, AnUncommittedWriterRemovesItsTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "TestLeads.cal";
    {
        AtomicFileWriter writer(target);
        EXPECT_TRUE(AtomicFileWriter::IsTemporaryName(writer.Temporary().filename().string(),
                                                      "TestLeads.cal"));
        Write(writer, "partial");
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// Each of three children opens a writer, writes and leaves through _exit, which skips destructors,
// so each one leaves its temporary file as a crash would; the count of 2 means the leftovers never
// pile up beyond one.
TEST(AtomicFileWriterTest, SavesKilledMidwayLeaveTheTargetAndOneRecognisableTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "bench.laz";
    test::WriteText(target, "the user's project");
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFileWriter writer(target);
            Write(writer, "half a project");
            ::_exit(0); // killed: no destructor, no commit
        }
        // Waiting for each child keeps the three saves one after another, so each starts after the
        // previous one has already died.
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    EXPECT_EQ(test::ReadText(target), "the user's project");
    ASSERT_EQ(EntryCount(dir.Path()), 2u) << "each save clears what the one before left";
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path() != target) {
            EXPECT_TRUE(entry.path().filename().string().starts_with("bench.laz.kivo-saving-"))
                << entry.path();
        }
    }
    // The next save removes the leftover and leaves nothing beside the target.
    WriteFileAtomically(target, "saved again");
    // The full save that follows also removes the last leftover, bringing the count back to the
    // target alone.
    EXPECT_EQ(test::ReadText(target), "saved again");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// Two writers open on the same target must get distinct temporary files; each Commit replaces the
// target in commit order, the later one wins, and only the target remains afterwards.
TEST(AtomicFileWriterTest, TwoSavesOfOneFileAtOnceEachWriteTheirOwnTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "bench.laz";
    AtomicFileWriter first(target);
    AtomicFileWriter second(target); // must not take the first one's file for a leftover
    ASSERT_NE(first.Temporary(), second.Temporary());
    Write(first, "first");
    Write(second, "second");
    first.Commit();
    EXPECT_EQ(test::ReadText(target), "first");
    second.Commit();
    EXPECT_EQ(test::ReadText(target), "second");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// A missing parent folder must surface as an ArchiveException whose text contains "Could not
// save"; any other exception type fails the test.
TEST(AtomicFileWriterTest, SavingIntoAMissingFolderSaysSo) {
    test::TempDir dir;
    try {
        WriteFileAtomically(dir / "missing" / "x.ini", "x");
        FAIL() << "the save reported success";
    } catch (const ArchiveException& error) {
        EXPECT_NE(std::string(error.what()).find("Could not save"), std::string::npos);
    }
}

// Links planted under the names a save writes, or the target itself a link: what the link
// points to is written only when the target is the link, and nothing else changes.
TEST(AtomicFileWriterTest, FollowsALinkThatIsTheTargetAndNoOtherLink) {
    // One planted link, the name that is saved to, and the file expected to hold the new content
    // afterwards.
    struct Case {
        const char* link; // made before the save
        const char* pointsTo;
        const char* save;    // the name saved to
        const char* written; // the file that must hold the new content
    };
    // In the fourth row, link.ini points to middle.ini, which itself points to store/real.laz, so
    // a chain of two links is followed to its end; a link planted under a name that looks like a
    // leftover must still be neither followed nor removed.
    const Case cases[] = {
        // Planted where a save of p.laz writes its temporary file: never followed nor removed.
        {"p.laz.kivo-saving", "victim", "p.laz", "p.laz"},
        {"p.laz.kivo-saving-AAAAAA", "victim", "p.laz", "p.laz"},
        // The target is the link: the file in the store is replaced, the link stays.
        {"link.laz", "store/real.laz", "link.laz", "store/real.laz"},
        {"link.ini", "middle.ini", "link.ini", "store/real.laz"}, // middle.ini -> store/real.laz
        {"link.cal", "store/made.cal", "link.cal", "store/made.cal"}, // not made yet
    };
    // Each case starts from a fresh folder holding store/real.laz, victim and the link middle.ini,
    // plus that case's planted link.
    for (const Case& c : cases) {
        test::TempDir dir;
        fs::create_directory(dir / "store");
        test::WriteText(dir / "victim", "not to be touched");
        test::WriteText(dir / "store" / "real.laz", "old");
        fs::create_symlink("store/real.laz", dir / "middle.ini");
        fs::create_symlink(c.pointsTo, dir / c.link);
        WriteFileAtomically(dir / c.save, "new content");
        EXPECT_EQ(test::ReadText(dir / c.written), "new content") << c.link;
        EXPECT_EQ(test::ReadText(dir / "victim"), "not to be touched") << c.link;
        EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.link;
        EXPECT_EQ(fs::read_symlink(dir / c.link), c.pointsTo) << c.link;
        // The top level holds store, victim, middle.ini and the planted link, which makes 4 when
        // the save went through that link; a link under a temporary name adds p.laz as a fifth
        // entry.
        EXPECT_EQ(EntryCount(dir.Path()), c.link == std::string_view(c.save) ? 4u : 5u) << c.link;
    }
}

// Each of the three names makes the save throw; the folder and the pipe keep their type, and 4
// entries (folder, pipe, a.laz, b.laz) show that no temporary file stayed.
TEST(AtomicFileWriterTest, RefusesToReplaceAFolderAPipeOrALoopOfLinks) {
    test::TempDir dir;
    fs::create_directory(dir / "folder.laz");
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    fs::create_symlink("b.laz", dir / "a.laz");
    fs::create_symlink("a.laz", dir / "b.laz");
    for (const char* name : {"folder.laz", "pipe.ini", "a.laz"}) {
        EXPECT_THROW(WriteFileAtomically(dir / name, "x"), ArchiveException) << name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.laz"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.ini"));
    EXPECT_EQ(EntryCount(dir.Path()), 4u) << "no temporary file is left";
}

// Replacing kept.ini must keep its 0640 mode; under umask 022 a newly made file must come out as
// 0644.
TEST(AtomicFileWriterTest, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
    test::TempDir dir;
    test::WriteText(dir / "kept.ini", "old");
    fs::permissions(dir / "kept.ini", fs::perms(0640));
    WriteFileAtomically(dir / "kept.ini", "new");
    EXPECT_EQ(fs::status(dir / "kept.ini").permissions(), fs::perms(0640));
    // umask returns the previous mask, which is restored right after the save so the rest of the
    // process runs as before.
    const mode_t mask = ::umask(022);
    WriteFileAtomically(dir / "fresh.ini", "new");
    ::umask(mask);
    EXPECT_EQ(fs::status(dir / "fresh.ini").permissions(), fs::perms(0644));
}

} // namespace
} // namespace kivo
