// Arbitrary bytes as one part of a project file, chosen by the first byte: an impedance record,
// the application-state block, a Symmetry snapshot, the test block, a plot-setting record, or
// a whole project (with records of 16 points, so that a file fits the fuzzer). Nothing may
// crash or leak, and whatever loads completely must store and load back to the same bytes.
#include "data/CAppDoc.h"
#include "data/ProjectSerializer.h"
#include "state/AppState.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr int kPoints = 16;

struct Target {
    kivo::CAppDoc document;
    kivo::AppState state;
    std::vector<double> ring = std::vector<double>(4096, 0.0);
};

// Runs one part in the archive's direction; false when the archive ran out or was invalid.
bool Run(Target& t, int part, kivo::Archive& archive) {
    kivo::ProjectTrace trace{t.ring.data(), t.ring.size(), 64};
    kivo::ProjectSerializer serializer(t.document, t.state, trace);
    try {
        switch (part) {
        case 0:
            serializer.SerializeRecord(archive, t.document.Record(1));
            break;
        case 1:
            serializer.SerializeApplicationState(archive);
            break;
        case 2:
            serializer.SerializeSnapshot(archive, t.document.Snapshot(0));
            break;
        case 3:
            serializer.SerializeTestBlock(archive);
            break;
        case 4:
            kivo::ProjectSerializer::SerializePlotSetting(archive, t.document.PlotSetting(0));
            break;
        default:
            serializer.Serialize(archive);
            break;
        }
    } catch (const kivo::ArchiveException&) {
        return false;
    }
    return true;
}

std::vector<std::byte> Store(Target& t, int part) {
    kivo::MemorySink sink;
    kivo::Archive archive(sink);
    Run(t, part, archive);
    archive.Flush();
    return sink.Bytes();
}

bool Load(Target& t, int part, std::span<const std::byte> bytes) {
    for (int slot = 0; slot < kivo::CAppDoc::kRecordCount; ++slot) {
        t.document.Record(slot).pointCount = kPoints;
    }
    kivo::MemorySource source(bytes);
    kivo::Archive archive(source);
    return Run(t, part, archive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target* target = new Target;
    if (size == 0) {
        return 0;
    }
    const int part = data[0] % 6;
    const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    if (!Load(*target, part, input)) {
        return 0;
    }
    const std::vector<std::byte> first = Store(*target, part);
    if (!Load(*target, part, first) || Store(*target, part) != first) {
        std::abort(); // a part that does not read back as it was written
    }
    return 0;
}
