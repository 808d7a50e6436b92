#pragma once

#include "CAppDoc.h"
#include "platform/Archive.h"
#include "state/ValueRanges.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kivo {

struct AppState;

// The oscilloscope trace a project carries: the ring of the input capture and its length.
struct ProjectTrace {
    double* ring = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0; // samples; a load sets it to what the file held (at most capacity)
};

// An impedance record's header (version, used, visible) in bytes.
inline constexpr std::size_t kRecordHeaderBytes = 16;
// Every record begins with its version, 1 to 2, so a header of zero bytes was never written:
// it is what a crash leaves on file systems that give a file its length before its data.
inline constexpr const char* kZeroedHeader =
    "A record's header holds only zero bytes, which no project has: the file was never written "
    "whole (a crash can leave zeros in place of its data).";

// Why head, the first bytes of a file, cannot begin a project: fewer than a record header, or a
// header of zero bytes (kZeroedHeader). Nothing when it may begin one. Lets a damaged file be
// refused before the project in memory is touched.
std::optional<std::string> ProjectHeadProblem(std::span<const std::byte> head);

// A project whose test block check value lies outside 0 to 2: not a file of this layout.
class InvalidProjectFile : public ArchiveException {
public:
    InvalidProjectFile();
};

// The parts of a project file, in file order.
enum class ProjectSection {
    ImpedanceRecords,
    ApplicationState,
    AuxiliaryRecords,
    Snapshots,
    TestBlock,
    PlotSettings,
};

// What the application does between the parts of a load.
struct ProjectLoadHooks {
    // After the application-state block has been read and its values normalised.
    std::function<void()> applicationStateRead;
    // After each plot-setting record whose automatic scaling is on.
    std::function<void(int plot)> automaticScaleRead;
    // The records' bins were not emptied before the load (CAppDoc::DeleteContents(false)): the
    // load empties those the file does not set, and on a failure every record not read whole.
    bool emptyUnreadBins = false;
};

// The project file (".laz"): the 21 impedance records of the Workbench and the memories, the
// application-state block, the auxiliary records 21, 23 and 22, the 50 Symmetry snapshots, the
// Symmetry test block and the 20 plot-setting records, in the framework archive's encoding.
// One pass serves both directions. A load writes straight into the document and the state, so
// whatever was read before an error stays; Section() then tells where the error struck.
// Values the file cannot hold are normalised as they are read: record versions into [1, 2],
// flags to 0 unless exactly 1, the impedance FFT length to a power of two up to 131072. A record
// header of zero bytes stops the load as damage (kZeroedHeader).
class ProjectSerializer {
public:
    ProjectSerializer(CAppDoc& document, AppState& state, ProjectTrace& trace);

    // Throws ArchiveException (InvalidProjectFile for a bad check value).
    void Serialize(Archive& archive, const ProjectLoadHooks& hooks = {});

    ProjectSection Section() const { return m_section; }
    // Loading: the values the file held outside their legal ranges, each replaced by its
    // default, one line each for the user.
    const std::vector<std::string>& Replaced() const { return m_replaced; }
    // The analyzer mode the application-state block held (a load always ends in mode 10).
    int StoredMode() const { return m_storedMode; }

    // The sections one by one, as Serialize runs them; public for the tests of their layouts
    // and for fuzzing each on its own.
    void SerializeRecord(Archive& archive, CDocZ& record);
    void SerializeApplicationState(Archive& archive);
    void SerializeSnapshot(Archive& archive, CDoc_LA_Sym& snapshot);
    void SerializeTestBlock(Archive& archive);
    static void SerializePlotSetting(Archive& archive, SymmetryPlotSetting& setting);

private:
    void SerializeTrace(Archive& archive);
    static void LoadRecordHeader(Archive& archive, CDocZ& record);
    // Loading: keeps value when legal, otherwise sets fallback and notes it.
    void Check(double& value, ValueRange legal, double fallback, const std::string& name);
    void Check(int& value, ValueRange legal, int fallback, const std::string& name);
    void SerializeSections(Archive& archive, const ProjectLoadHooks& hooks);

    CAppDoc& m_document;
    AppState& m_state;
    ProjectTrace& m_trace;
    ProjectSection m_section = ProjectSection::ImpedanceRecords;
    int m_storedMode = 0;
    bool m_emptyUnreadBins = false;
    std::vector<std::string> m_replaced;
    // On loading: which records have all their bins set, from the file or emptied.
    std::array<bool, CAppDoc::kRecordCount> m_arraysRead{};
};

// Whether a path names a project file: it ends in ".laz" or ".LAZ".
bool HasProjectExtension(const std::string& path);

} // namespace kivo
