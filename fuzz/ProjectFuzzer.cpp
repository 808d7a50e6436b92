// Arbitrary bytes as one part of a project file, chosen by the first byte: an impedance record,
// the application-state block, a Symmetry snapshot, the test block, a plot-setting record, or
// a whole project (with records of 16 points, so that a file fits the fuzzer). Nothing may
// crash or leak, no value out of its legal range or that is not a number may reach the program,
// and whatever loads completely must store and load back to the same bytes.
#include "data/CAppDoc.h"
#include "data/ProjectSerializer.h"
#include "state/AppState.h"
#include "state/ValueRanges.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int kPoints = 16;

struct Target {
    kivo::CAppDoc document;
    std::unique_ptr<kivo::AppState> state = std::make_unique<kivo::AppState>();
    std::vector<double> ring = std::vector<double>(4096, 0.0);
};

// Runs one part in the archive's direction; false when the archive ran out or was invalid.
bool Run(Target& t, int part, kivo::Archive& archive) {
    kivo::ProjectTrace trace{t.ring.data(), t.ring.size(), 64};
    kivo::ProjectSerializer serializer(t.document, *t.state, trace);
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

// Every number a record carries is a number.
bool Finite(const Target& t) {
    const kivo::CDocZ& record = t.document.Record(1);
    if (!std::isfinite(record.binWidth) || !std::isfinite(record.content.params.Fs) ||
        !std::isfinite(record.content.params.Re)) {
        return false;
    }
    for (std::size_t k = 0; k < kPoints; ++k) {
        if (!std::isfinite(record.magnitude[k]) || !std::isfinite(record.phase[k])) {
            return false;
        }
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
    if (size == 0) {
        return 0;
    }
    static Target* target = new Target;
    // A fresh state for every input, so that a finding reproduces on its own; the document's
    // memory is kept from one input to the next.
    target->state = std::make_unique<kivo::AppState>();
    const int part = data[0] % 6;
    const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    if (!Load(*target, part, input)) {
        return 0;
    }
    for (const std::string& line : kivo::OutOfRangeValues(*target->state)) {
        std::fprintf(stderr, "out of range: %s\n", line.c_str());
        std::abort();
    }
    if (!Finite(*target)) {
        std::abort(); // a value that is not a number reached the program
    }
    const std::vector<std::byte> first = Store(*target, part);
    if (!Load(*target, part, first) || Store(*target, part) != first) {
        std::abort(); // a part that does not read back as it was written
    }
    return 0;
}
