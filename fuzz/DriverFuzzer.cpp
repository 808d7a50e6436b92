// Arbitrary bytes as a driver file: nothing may crash or leak, and a file that reads completely
// must write and read back to the same bytes.
#include "data/CDocZ.h"
#include "data/DriverFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

bool Load(kivo::CDocZ& record, std::span<const std::byte> bytes) {
    kivo::MemorySource source(bytes);
    kivo::Archive archive(source);
    try {
        kivo::SerializeDriver(archive, record);
    } catch (const kivo::ArchiveException&) {
        return false;
    }
    return true;
}

std::vector<std::byte> Store(kivo::CDocZ& record) {
    kivo::MemorySink sink;
    kivo::Archive archive(sink);
    kivo::SerializeDriver(archive, record);
    archive.Flush();
    return sink.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kivo::CDocZ* record = new kivo::CDocZ;
    if (!Load(*record, std::span(reinterpret_cast<const std::byte*>(data), size))) {
        return 0;
    }
    const std::vector<std::byte> first = Store(*record);
    if (!Load(*record, first) || Store(*record) != first) {
        std::abort();
    }
    (void)kivo::ProposedDriverFileName(record->content.driver);
    return 0;
}
