/*
 * Checks the binary project file that ProjectSerializer writes and reads through ProjectDocument.
 * It covers exact byte sizes of records and sections, a field-by-field round trip that saves
 * identically, and the handling of damaged or out-of-range input. The size tests rebuild the
 * layout from constants and StringBytes. The damage tests reuse those offsets to patch, truncate,
 * zero or enlarge a saved file. Reads go either straight through an Archive over a MemorySource,
 * or through Project().Open, which reports to the fake UI; a second HeadlessApp plays a fresh
 * program opening the file.
 */
#include "audio/AudioEngine.h"
#include "data/ProjectSerializer.h"
#include "platform/FileIo.h"
#include "platform/TextEncoding.h"
#include "state/ValueRanges.h"
#include "support/FileSizeLimit.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cstring>

namespace kivo {
namespace {

using std::chrono::milliseconds;

// Bytes of a used impedance record with empty texts: the scalar fields and four arrays of
// 131072 doubles.
constexpr std::size_t kUsedRecordBytes = 1020 + 4 * 131072 * 8;
// An unused record: version, used, visible.
constexpr std::size_t kUnusedRecordBytes = 16;

// Returns the whole file as a byte string, so saves can be compared byte for byte.
std::string Bytes(const std::filesystem::path& path) {
    return ReadWholeFile(path);
}

// Gives the bytes a text takes in the file: a 4-byte prefix below 255 UTF-16 units, else 6, plus 2
// bytes per unit. For example, "LA Symmetry Notes" has 17 units and takes 4 + 34 = 38 bytes, and
// the 300-character text of FillProject takes 6 + 600 = 606.
std::size_t StringBytes(const std::string& text) {
    const std::size_t units = Utf8ToUtf16(text).size();
    return (units < 255 ? 4 : 6) + 2 * units;
}

// Compares the first count doubles bitwise. Unlike ==, this treats equal NaN bit patterns as
// equal, and bins past count are ignored.
bool SameArray(const BinArray& a, const BinArray& b, std::size_t count) {
    return std::memcmp(a.data(), b.data(), count * sizeof(double)) == 0;
}

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }
    ProjectDocument& Project() { return h.app->Project(); }
    CAppDoc& Document() { return h.app->Document(); }
    std::filesystem::path File(const std::string& name) const { return h.dir / name; }

    // A project worth keeping: a measured Workbench saved into memories 1 to 3, an auxiliary
    // record and the Symmetry parts filled with recognisable values.
    void FillProject() {
        // The sweep gives the Workbench measured curves. The wait of up to 20 s lets it finish
        // before its fields are overwritten below.
        ASSERT_TRUE(h.app->Commands().Invoke(cmd::ImpedanceSweep));
        ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(20000)));
        CDocZ& workbench = Document().Workbench();
        RecordContent& c = workbench.content;
        c.params.Fs = 45.4;
        c.params.Kms = 1234.5;
        c.driver.manufacturer = "Acme Ω";
        c.driver.model = "W8";
        c.driver.physical[2] = 190.0; // bolt circle, mm
        c.driver.physical[3] = 7.48;  // bolt circle, in
        c.driver.specifiedMmd = 21.5;
        c.specifiedMmd = 12.5;
        c.specifiedSpl = 88.5;
        c.conditions.raw = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4},
                            std::byte{5}, std::byte{6}, std::byte{7}, std::byte{8}};
        c.conditions.q = {1, 2, 3, 4, 5, 6, 7, 8};
        c.conditions.p[9] = 9.0;
        c.conditions.shortTexts[4] = std::string(300, 'n'); // a long text
        // Re changes before each save, so memory n holds Re = 6 + n: 7, 8 and 9.
        for (int memory = 1; memory <= 3; ++memory) {
            c.params.Re = 6.0 + memory;
            h.app->Commands().Execute(cmd::SaveToMemory(memory));
        }
        // The auxiliary record is copied from the Workbench and then given its own text, so it
        // differs from the memories.
        Document().Record(CAppDoc::kVasReference).CopyFrom(workbench, true);
        Document().Record(CAppDoc::kVasReference).content.text2 = "reference";
        CDoc_LA_Sym& snapshot = Document().Snapshot(4);
        snapshot.used = true;
        snapshot.visible = true;
        snapshot.Fs = 44.0;
        snapshot.Vout = 1.5;
        snapshot.counters = {9, 19, 5};
        snapshot.texts8 = {"12/13/26", "10:00:00 AM"};
        Document().SymmetryCurve(12)[1099] = 3.25;
        Document().PlotSetting(7).autoScale = false;
        Document().PlotSetting(7).values[3] = 0.75;
        h.State().largeSignal.symmetryNotes = "notes of the test";
        h.State().largeSignal.maxCoolTime = 60.0;
        h.State().carryOver.micCalibrationLoaded = true;
        h.State().carryOver.houseCurveFile = "room.txt";
        h.State().generator.generatorFrequency = 1000.0;
    }

    test::HeadlessApp h;
};

TEST_F(ProjectFileTest, ARecordHasTheSizeOfItsFields) {
    ProjectTrace trace;
    ProjectSerializer serializer(Document(), h.State(), trace);
    CDocZ record;
    // A cleared record still counts as used, so it is written in full: 1020 + 4 × 131072 × 8 =
    // 4195324 bytes.
    record.Clear();
    MemorySink used;
    {
        Archive archive(used);
        serializer.SerializeRecord(archive, record);
        archive.Flush();
    }
    EXPECT_EQ(used.Bytes().size(), kUsedRecordBytes);
    // The FFT length is read as a 32-bit integer at byte 16 of the record.
    std::int32_t fftLength = 0;
    std::memcpy(&fftLength, used.Bytes().data() + 16, 4);
    EXPECT_EQ(fftLength, 131072);

    // Once unused, the same record writes only its header, whose first 8 bytes hold the format
    // version.
    record.used = false;
    MemorySink unused;
    {
        Archive archive(unused);
        serializer.SerializeRecord(archive, record);
        archive.Flush();
    }
    ASSERT_EQ(unused.Bytes().size(), kUnusedRecordBytes);
    double version = 0;
    std::memcpy(&version, unused.Bytes().data(), 8);
    EXPECT_EQ(version, 2.0);
}

TEST_F(ProjectFileTest, AFreshProjectHasTheSizeOfItsSections) {
    ASSERT_TRUE(Project().SaveTo(File("fresh.laz")));
    std::size_t plotBytes = 0;
    for (int plot = 0; plot < CAppDoc::kPlotSettingCount; ++plot) {
        plotBytes += 144;
        for (const std::string& text : Document().PlotSetting(plot).texts) {
            plotBytes += StringBytes(text);
        }
    }
    // The trace length comes from the capture engine, so it is read here rather than fixed.
    const std::size_t trace = h.app->Engine().Capture().TraceLength();
    // The expected size is 21 records, a block of 260 bytes plus 8 per trace sample, 3 more
    // records, and 50 entries of 24 bytes. It also includes a block of 32 bytes, two note texts
    // and 13 × 1100 doubles, and the plot settings at 144 bytes each plus their texts.
    const std::size_t expected = 21 * kUsedRecordBytes + (260 + 8 * trace) + 3 * kUsedRecordBytes +
                                 50 * 24 +
                                 (32 + StringBytes("LA Symmetry Notes") +
                                  StringBytes("LA Linearity Notes") + 13 * 1100 * 8) +
                                 plotBytes;
    EXPECT_EQ(std::filesystem::file_size(File("fresh.laz")), expected);
}

TEST_F(ProjectFileTest, AMeasuredProjectComesBackFieldByFieldAndSavesAgainIdentically) {
    FillProject();
    // A load ends in the Symmetry test mode; saved from there, the file comes back unchanged.
    h.app->Commands().Execute(cmd::ModeSymmetry);
    const std::filesystem::path first = File("first.laz");
    ASSERT_TRUE(Project().SaveTo(first));
    EXPECT_FALSE(Document().modified);
    EXPECT_EQ(Project().Title(), "first.laz");
    EXPECT_FALSE(h.State().carryOver.micCalibrationLoaded) << "forced off by the save";

    test::HeadlessApp other;
    other.app->InitInstance();
    ASSERT_TRUE(other.app->Project().Open(first)) << other.ui.Messages().size();
    EXPECT_TRUE(other.ui.Messages().empty());
    const CAppDoc& a = Document();
    const CAppDoc& b = other.app->Document();
    // Slot 0 is the Workbench. A load always shows it, which is why visibility is compared with
    // x.visible || slot == 0.
    for (const int slot : {0, 1, 2, 3, 4, 20, 21, 22, 23}) {
        const CDocZ& x = a.Record(slot);
        const CDocZ& y = b.Record(slot);
        SCOPED_TRACE(slot);
        EXPECT_EQ(y.used, x.used);
        EXPECT_EQ(y.visible, x.visible || slot == 0);
        EXPECT_EQ(y.binWidth, x.binWidth);
        // The capture checks of a sweep are not kept in files.
        RecordContent expected = x.content;
        expected.quality = {};
        EXPECT_EQ(y.content, expected);
        const auto points = static_cast<std::size_t>(x.pointCount);
        EXPECT_TRUE(SameArray(y.magnitude, x.magnitude, points));
        EXPECT_TRUE(SameArray(y.phase, x.phase, points));
        EXPECT_TRUE(SameArray(y.resistance, x.resistance, points));
        EXPECT_TRUE(SameArray(y.reactance, x.reactance, points));
    }
    // Memory 2 was saved while FillProject had Re at 6 + 2.
    EXPECT_EQ(b.Record(2).Parameters().Re, 8.0);
    for (int i = 0; i < CAppDoc::kSnapshotCount; ++i) {
        EXPECT_EQ(other.app->Document().Snapshot(i), Document().Snapshot(i)) << i;
    }
    for (int plot = 0; plot < CAppDoc::kPlotSettingCount; ++plot) {
        EXPECT_EQ(other.app->Document().PlotSetting(plot), Document().PlotSetting(plot)) << plot;
    }
    EXPECT_EQ(other.app->Document().SymmetryCurve(12), Document().SymmetryCurve(12));
    EXPECT_EQ(other.State().largeSignal.symmetryNotes, "notes of the test");
    EXPECT_EQ(other.State().largeSignal.maxCoolTime, 60.0);
    EXPECT_EQ(other.State().generator.generatorFrequency, 1000.0);
    EXPECT_EQ(other.State().carryOver.houseCurveFile, "room.txt");
    EXPECT_EQ(other.State().Mode(), AnalyzerMode::SymmetryTest);
    EXPECT_TRUE(other.ui.BarVisible(DialogBar::Symmetry));
    // A fresh load selects no cursor slot and leaves the document unmodified.
    EXPECT_EQ(other.app->View().cursorSlot, ViewState::kNoCursorSlot);
    EXPECT_FALSE(other.app->Document().modified);

    // Saving the loaded project again must give the first file exactly; mismatch reports the first
    // differing offset if it does not.
    const std::filesystem::path second = other.dir / "second.laz";
    ASSERT_TRUE(other.app->Project().SaveTo(second));
    const std::string firstBytes = Bytes(first);
    const std::string secondBytes = Bytes(second);
    ASSERT_EQ(firstBytes.size(), secondBytes.size());
    const auto difference =
        std::mismatch(firstBytes.begin(), firstBytes.end(), secondBytes.begin());
    EXPECT_TRUE(difference.first == firstBytes.end())
        << "a load and save changed the file at byte " << (difference.first - firstBytes.begin());
}

TEST_F(ProjectFileTest, ValuesOutOfRangeOrNotNumbersAreReplacedAndNamed) {
    AppState& st = h.State();
    // What another program, a damaged disk or a hand-edited file may leave in a project.
    st.stream.inputRate = 96000;
    st.generator.generatorFrequency = std::numeric_limits<double>::quiet_NaN();
    st.generator.generatorLevelDbu = 1e9;
    st.scope.scopeTimePerDivision = 0.0;
    st.scope.scopeChannel = 17;
    st.largeSignal.maxDcOffset = -3.0;
    Document().Workbench().content.params.Qts = std::numeric_limits<double>::infinity();
    // Record 2 is marked used so that its arrays, with the NaN at bin 10, are written to the file.
    Document().Record(2).magnitude[10] = std::numeric_limits<double>::quiet_NaN();
    Document().Record(2).used = true;
    ASSERT_TRUE(Project().SaveTo(File("odd.laz")));

    test::HeadlessApp other;
    other.app->InitInstance();
    other.ui.ClearRecords();
    ASSERT_TRUE(other.app->Project().Open(File("odd.laz")));
    const AppState& read = other.State();
    // After the open every state value is back in range: 96000 becomes 44100 and channel 17
    // becomes 3. The infinite Qts and the NaN bin both read as 0.
    EXPECT_TRUE(OutOfRangeValues(read).empty());
    EXPECT_EQ(read.stream.inputRate, 44100);
    EXPECT_EQ(read.generator.generatorFrequency, 500.0) << "read as 0, then out of range";
    EXPECT_EQ(read.scope.scopeChannel.load(), 3);
    EXPECT_EQ(other.app->Document().Workbench().content.params.Qts, 0.0);
    EXPECT_EQ(other.app->Document().Record(2).magnitude[10], 0.0);
    // All replacements are reported together in one message that names each of them.
    ASSERT_EQ(other.ui.Messages().size(), 1u);
    const std::string& text = other.ui.Messages()[0].text;
    for (const char* named :
         {"The sample rate 96000 was replaced by 44100", "The generator level 1e+09",
          "The oscilloscope's time per division 0", "The oscilloscope input 17",
          "maximum DC offset -3", "values that were not numbers"}) {
        EXPECT_NE(text.find(named), std::string::npos) << named << " in\n" << text;
    }
}

TEST_F(ProjectFileTest, LoadingKeepsTheWindowAndTheImpedanceFrequencyRange) {
    // The project is saved before the window and frequency settings change, so an open that
    // restored them would undo the values checked below.
    ASSERT_TRUE(Project().SaveTo(File("p.laz")));
    AppState& st = h.State();
    st.display.zMinFrequency = 20.0;
    st.display.zMaxFrequency = 2000.0;
    st.display.windowWidth = 1200;
    st.display.windowHeight = 800;
    st.display.windowX = 30;
    ASSERT_TRUE(Project().Open(File("p.laz")));
    EXPECT_EQ(Project().StoredMode(), 9);
    EXPECT_EQ(st.Mode(), AnalyzerMode::SymmetryTest);
    EXPECT_EQ(st.display.zMinFrequency, 20.0);
    EXPECT_EQ(st.display.zMaxFrequency, 2000.0);
    EXPECT_EQ(st.display.windowWidth, 1200);
    EXPECT_EQ(st.display.windowHeight, 800);
    EXPECT_EQ(st.display.windowX, 30);

    // On a 640 by 480 screen the kept window no longer fits, so after the open it takes the
    // screen's width and height and moves to x = 0.
    h.ui.SetScreen({640, 480});
    ASSERT_TRUE(Project().Open(File("p.laz")));
    EXPECT_EQ(st.display.windowWidth, 640);
    EXPECT_EQ(st.display.windowHeight, 480);
    EXPECT_EQ(st.display.windowX, 0);
}

// Holds one file name and whether ProjectDocument should accept it as a project name.
struct ExtensionCase {
    const char* name;
    bool project;
};

// Each parameter runs the whole ProjectFileTest fixture, FillProject included.
class ProjectExtensionTest : public ProjectFileTest,
                             public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ProjectExtensionTest, OnlyLazOrLAZNamesAreWrittenOrRead) {
    const ExtensionCase& c = GetParam();
    FillProject();
    const std::filesystem::path path = File(c.name);
    // Whatever the file held before: a refused save leaves it byte for byte.
    test::WriteText(path, "a user's own file\n");
    EXPECT_EQ(Project().SaveTo(path), c.project);
    EXPECT_EQ(h.ui.Errors().size(), c.project ? 0u : 1u);
    if (!c.project) {
        EXPECT_EQ(Bytes(path), "a user's own file\n");
        EXPECT_NE(h.ui.Errors()[0].find("is not a project file name"), std::string::npos);
    }
    EXPECT_EQ(Document().modified, !c.project) << "only a written project counts as saved";
    // The directory entries are counted after the save, so the open below can be shown to leave no
    // extra file.
    const std::size_t entries =
        std::distance(std::filesystem::directory_iterator(path.parent_path()),
                      std::filesystem::directory_iterator());

    // A refused open leaves the project in memory as it was.
    Document().Workbench().Parameters().Fs = 33.0;
    EXPECT_EQ(Project().Open(path), c.project);
    // Only an accepted name reloads the saved 45.4; a refused name leaves the 33 set just before.
    EXPECT_EQ(Document().Workbench().Parameters().Fs, c.project ? 45.4 : 33.0);
    // Memory 1 holds Re 7 from FillProject in either case.
    EXPECT_EQ(Document().Record(1).content.params.Re, 7.0);
    EXPECT_EQ(Project().Path().empty(), !c.project);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                            std::filesystem::directory_iterator()),
              static_cast<long>(entries))
        << "no temporary file is left";
}

// Cases are named by the first letter of each file name, which differs for all six. Only "laz" and
// "LAZ" suffixes are accepted, so "c.Laz", "d.txt", "e.zma" and "flaz" are refused.
INSTANTIATE_TEST_SUITE_P(
    Names, ProjectExtensionTest,
    ::testing::Values(ExtensionCase{"a.laz", true}, ExtensionCase{"b.LAZ", true},
                      ExtensionCase{"c.Laz", false}, ExtensionCase{"d.txt", false},
                      ExtensionCase{"e.zma", false}, ExtensionCase{"flaz", false}),
    [](const auto& test) { return std::string(1, test.param.name[0]); });

// Writes a fresh project with recognisable values in Memory 1 and returns its bytes.
std::string SavedFreshProject(test::HeadlessApp& h) {
    CDocZ& memory = h.app->Document().Record(1);
    // Bin 5 of two arrays and a text written after the arrays serve as markers when the file is
    // later patched or cut.
    memory.magnitude[5] = 12.0;
    memory.resistance[5] = 11.0;
    memory.content.driver.manufacturer = "after the arrays";
    const std::filesystem::path path = h.dir / "v.laz";
    EXPECT_TRUE(h.app->Project().SaveTo(path));
    return Bytes(path);
}

TEST_F(ProjectFileTest, AVersionOneRecordCarriesMagnitudeAndPhaseOnly) {
    std::string bytes = SavedFreshProject(h);
    // Memory 1 as an older program wrote it: version 1 and no resistance or reactance arrays.
    const std::size_t record = kUsedRecordBytes;
    // Memory 1 starts right after the Workbench record, at kUsedRecordBytes, and its first 8 bytes
    // are the version.
    const double one = 1.0;
    std::memcpy(bytes.data() + record, &one, 8);
    // The erase removes 2 × 131072 × 8 = 2097152 bytes, starting 176 bytes plus two arrays into
    // memory 1. Everything after them moves up, as in a file of that older layout.
    bytes.erase(record + 176 + 2 * 131072 * 8, 2 * 131072 * 8);
    test::WriteText(File("old.laz"), bytes);

    ASSERT_TRUE(Project().Open(File("old.laz"))) << h.ui.Messages().size();
    const CDocZ& memory = Document().Record(1);
    EXPECT_EQ(memory.version, 1.0);
    EXPECT_EQ(memory.magnitude[5], 12.0);
    // An array absent from a version 1 record stays at kEmptyBin.
    EXPECT_EQ(memory.resistance[5], kEmptyBin);
    EXPECT_EQ(memory.content.driver.manufacturer, "after the arrays");
}

TEST_F(ProjectFileTest, ACheckValueOutsideItsRangeIsNotAProjectButKeepsWhatWasRead) {
    std::string bytes = SavedFreshProject(h);
    std::size_t plotBytes = 0;
    for (int plot = 0; plot < CAppDoc::kPlotSettingCount; ++plot) {
        plotBytes += 144;
        for (const std::string& text : Document().PlotSetting(plot).texts) {
            plotBytes += StringBytes(text);
        }
    }
    // The test block ends where the plot records begin. Its start is therefore the file size less
    // the plot bytes and the block's own fixed length, and its first 8 bytes are the value patched
    // below.
    const std::size_t testBlock =
        bytes.size() - plotBytes -
        (32 + StringBytes("LA Symmetry Notes") + StringBytes("LA Linearity Notes") + 13 * 1100 * 8);
    for (const double check : {2.5, -0.5}) {
        std::memcpy(bytes.data() + testBlock, &check, 8);
        test::WriteText(File("bad.laz"), bytes);
        // autoScale is set to false before each open. Finding it true afterwards shows the open
        // started from defaults and stopped before the plot records.
        Document().PlotSetting(7).autoScale = false;
        h.ui.ClearRecords();
        EXPECT_FALSE(Project().Open(File("bad.laz")));
        ASSERT_EQ(h.ui.Messages().size(), 1U);
        EXPECT_EQ(h.ui.Messages()[0].text, "This is not a valid KIVO LA file!");
        EXPECT_EQ(Document().Record(1).magnitude[5], 12.0) << "the records read stay";
        EXPECT_TRUE(Document().PlotSetting(7).autoScale) << "the plot records were not read";
        EXPECT_TRUE(Document().modified);
        EXPECT_TRUE(Project().Path().empty());
    }
}

// A file cut anywhere loads up to the cut, says what happened and leaves the program running.
TEST_F(ProjectFileTest, AFileCutAnywhereLoadsUpToTheCut) {
    const std::string bytes = SavedFreshProject(h);
    // These cut the file at its very start, at small offsets inside the Workbench record and one
    // byte before that record ends.
    std::vector<std::size_t> cuts = {0, 1, 8, 15, 17, 300, kUsedRecordBytes - 1};
    for (std::size_t record = 1; record <= 24; ++record) {
        cuts.push_back(record * kUsedRecordBytes - 700);     // in the strings after the arrays
        cuts.push_back(record * kUsedRecordBytes - 2000000); // inside an array
    }
    // The state block starts after the first 21 records, as in the size formula of the
    // fresh-project test.
    const std::size_t appState = 21 * kUsedRecordBytes;
    for (const std::size_t offset : {4, 100000, 2097000, 2097160, 2097190}) {
        cuts.push_back(appState + offset);
    }
    cuts.push_back(bytes.size() - 114000); // in the Symmetry result curves
    cuts.push_back(bytes.size() - 10);     // in the last plot-setting record
    for (const std::size_t cut : cuts) {
        ASSERT_LT(cut, bytes.size());
        // Only the first cut bytes are handed to the archive, so reading meets the end of data
        // there.
        MemorySource source(std::span(reinterpret_cast<const std::byte*>(bytes.data()), cut));
        Archive archive(source);
        ProjectTrace trace{h.app->Engine().Capture().ScopeRing(), InputCapture::kRingCapacity, 0};
        ProjectSerializer serializer(Document(), h.State(), trace);
        // Every cut must end the read with an ArchiveException, never with a partial success.
        EXPECT_THROW(serializer.Serialize(archive), ArchiveException) << cut;
    }

    // Through the File command's path: one message, the program goes on.
    test::WriteText(File("cut.laz"), bytes.substr(0, kUsedRecordBytes + 1000));
    h.ui.ClearRecords();
    Document().Record(3).magnitude[7] = 99.0; // a curve of the project open before
    EXPECT_FALSE(Project().Open(File("cut.laz")));
    EXPECT_EQ(Document().Record(3).magnitude[7], kEmptyBin) << "nothing of it may stay";
    ASSERT_EQ(h.ui.Messages().size(), 1U);
    EXPECT_NE(h.ui.Messages()[0].text.find("is damaged"), std::string::npos);
    EXPECT_NE(h.ui.Messages()[0].text.find("The file ended"), std::string::npos);
    // The complete Workbench record stays used, and the document counts as modified because it
    // matches no file.
    EXPECT_EQ(Document().Record(0).used, true);
    EXPECT_TRUE(Document().modified);

    // This cut falls inside the state block, after all records were read. The message differs, and
    // memory 1 keeps the 12 written by SavedFreshProject.
    test::WriteText(File("cut2.laz"), bytes.substr(0, appState + 2097190));
    h.ui.ClearRecords();
    EXPECT_FALSE(Project().Open(File("cut2.laz")));
    ASSERT_EQ(h.ui.Messages().size(), 1U);
    EXPECT_NE(h.ui.Messages()[0].text.find("could not be read completely"), std::string::npos);
    EXPECT_EQ(Document().Record(1).magnitude[5], 12.0);
}

// What a crash leaves on some file systems: the file's length, but zeros in place of its data.
// Refused as damaged before the project open now is touched; a file of zeros from the second
// record on is damaged where the zeros begin.
TEST_F(ProjectFileTest, AProjectOfZeroBytesIsDamagedAndTheOpenProjectStays) {
    const std::string fresh = SavedFreshProject(h);
    Document().Record(3).magnitude[7] = 99.0; // the project open now
    Document().modified = false;
    // Tries an empty file, 10 bytes, 1 MiB and a file the size of a real project, all zeros.
    for (const std::uintmax_t length : {std::uintmax_t{0}, std::uintmax_t{10},
                                        std::uintmax_t{1} << 20, std::uintmax_t{fresh.size()}}) {
        const std::filesystem::path zeros = File("zeros.laz");
        // resize_file extends the empty file with zero bytes up to the given length.
        test::WriteText(zeros, "");
        std::filesystem::resize_file(zeros, length);
        h.ui.ClearRecords();
        EXPECT_FALSE(Project().Open(zeros)) << length;
        ASSERT_EQ(h.ui.Errors().size(), 1U) << length;
        EXPECT_NE(h.ui.Errors()[0].find("is damaged"), std::string::npos) << h.ui.Errors()[0];
        EXPECT_NE(h.ui.Errors()[0].find("the project open before stays"), std::string::npos);
        EXPECT_EQ(Document().Record(3).magnitude[7], 99.0) << length;
        EXPECT_FALSE(Document().modified);
        // The path stays the "v.laz" saved by SavedFreshProject, so a refused open does not take
        // over the project's path.
        EXPECT_EQ(Project().Path(), File("v.laz").string());
    }

    std::string cut = fresh;
    // Everything from memory 1 on is zeroed while the Workbench record stays intact, so the error
    // names the zeroed header.
    std::fill(cut.begin() + kUsedRecordBytes, cut.end(), '\0');
    test::WriteText(File("zero-tail.laz"), cut);
    h.ui.ClearRecords();
    EXPECT_FALSE(Project().Open(File("zero-tail.laz")));
    ASSERT_EQ(h.ui.Errors().size(), 1U);
    EXPECT_NE(h.ui.Errors()[0].find(kZeroedHeader), std::string::npos) << h.ui.Errors()[0];
}

TEST_F(ProjectFileTest, AFileLargerThanAnyProjectIsRefusedUnread) {
    ASSERT_TRUE(Project().SaveTo(File("p.laz")));
    const std::filesystem::path huge = File("huge.laz");
    test::WriteText(huge, Bytes(File("p.laz")));
    // At 300 MiB the copy is over the 256 MB limit, so it is refused before reading, and the 99
    // placed in memory 3 stays.
    std::filesystem::resize_file(huge, std::uintmax_t{300} << 20);
    Document().Record(3).magnitude[7] = 99.0;
    h.ui.ClearRecords();
    EXPECT_FALSE(Project().Open(huge));
    ASSERT_EQ(h.ui.Errors().size(), 1U);
    EXPECT_NE(h.ui.Errors()[0].find("is larger than 256 MB, the most a project can be"),
              std::string::npos)
        << h.ui.Errors()[0];
    EXPECT_EQ(Document().Record(3).magnitude[7], 99.0);
}

TEST_F(ProjectFileTest, AFailedSaveLeavesThePreviousFileAsItWas) {
    FillProject();
    const std::filesystem::path path = File("keep.laz");
    ASSERT_TRUE(Project().SaveTo(path));
    const std::string before = Bytes(path);
    Document().Workbench().Parameters().Fs = 99.0;
    Document().modified = true;
    {
        // While this guard lives, writes beyond 10 MiB fail. A filled project of 24 records of
        // about 4 MiB each cannot fit.
        const test::FileSizeLimit diskFull(10 << 20);
        EXPECT_FALSE(Project().SaveTo(path));
    }
    // The earlier file is unchanged byte for byte, and the document still counts as modified.
    EXPECT_TRUE(Bytes(path) == before);
    ASSERT_EQ(h.ui.Messages().size(), 1U);
    EXPECT_NE(h.ui.Messages()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(Document().modified);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(h.dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2U) << "the settings file and the project, no temporary file";
}

TEST_F(ProjectFileTest, AModifiedProjectIsOfferedForSavingFirst) {
    // Each case gives the answer to the save question, and the file chosen in the save dialog,
    // where none means the dialog was cancelled. It also says whether the project should end up
    // emptied and whether the file should be written.
    struct Case {
        DialogAnswer answer;
        std::optional<std::string> file;
        bool emptied;
        bool saved;
    };
    // Yes with a file saves and then empties the project. Yes with a cancelled dialog keeps
    // everything, No empties without saving, and Cancel keeps everything.
    for (const Case& c : {Case{DialogAnswer::Yes, "asked.laz", true, true},
                          Case{DialogAnswer::Yes, std::nullopt, false, false},
                          Case{DialogAnswer::No, std::nullopt, true, false},
                          Case{DialogAnswer::Cancel, std::nullopt, false, false}}) {
        Document().Workbench().Parameters().Fs = 50.0;
        Document().modified = true;
        h.ui.ClearRecords();
        h.ui.QueueAnswer(c.answer);
        if (c.answer == DialogAnswer::Yes) {
            // A dialog result is queued only for Yes, the one answer that leads to a save dialog,
            // as the count of file requests checks.
            h.ui.QueueFile(c.file ? std::optional(File(*c.file).string()) : std::nullopt);
        }
        h.app->Commands().Execute(cmd::FileNew);
        ASSERT_FALSE(h.ui.Messages().empty());
        EXPECT_EQ(h.ui.Messages()[0].text, "Save changes to Untitled KIVO LA Project?");
        EXPECT_EQ(h.ui.Messages()[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(Document().Workbench().Parameters().Fs == 0.0, c.emptied);
        EXPECT_EQ(c.file && std::filesystem::exists(File(*c.file)), c.saved);
        EXPECT_EQ(h.ui.FileRequests().size(), c.answer == DialogAnswer::Yes ? 1U : 0U);
        // Each case starts again from a new, unmodified document and without "asked.laz".
        Project().NewDocument();
        std::filesystem::remove(File("asked.laz"));
    }
}

} // namespace
} // namespace kivo
