// Arbitrary bytes as "TestLeads.cal": nothing may crash or leak, and the polarity read is
// always +1 or -1.
#include "data/TestLeadsFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kivo::TestLeadCorrection* leads = new kivo::TestLeadCorrection;
    kivo::MemorySource source(std::span(reinterpret_cast<const std::byte*>(data), size));
    kivo::Archive archive(source);
    int polarity = 1;
    try {
        kivo::SerializeTestLeads(archive, *leads, polarity);
    } catch (const kivo::ArchiveException&) {
        return 0;
    }
    if (polarity != 1 && polarity != -1) {
        std::abort();
    }
    return 0;
}
