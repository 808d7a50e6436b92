/*
 * Whole-file helpers that leave opening, size limits and error reporting to FileSource and
 * AtomicFileWriter.
 */
#include "FileIo.h"

namespace kivo {

std::string ReadWholeFile(const std::filesystem::path& path, SizeLimit limit) {
    FileSource source(path, limit);
    std::string content;
    std::byte chunk[1 << 16];
    for (;;) {
        // Read fills the 64 KiB chunk unless the file ends first, so 0 means everything has been
        // read.
        const std::size_t got = source.Read(chunk);
        if (got == 0) {
            return content;
        }
        content.append(reinterpret_cast<const char*>(chunk), got);
    }
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
    AtomicFileWriter writer(path);
    writer.Write(std::as_bytes(std::span<const char>(content.data(), content.size())));
    writer.Commit();
}

} // namespace kivo
