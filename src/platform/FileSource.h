#pragma once

#include "Archive.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace kivo {

// The most a reader takes from one file: a larger file is refused with a message that states the
// limit and what kind of file it was read as ("a project").
struct SizeLimit {
    std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
    std::string_view kind;
};

// Reads a file through its descriptor. Only a regular file (or a link to one) is opened: a
// folder, a named pipe, a device or a socket is refused at once, since a pipe blocks until a
// writer comes and a device such as /dev/zero never ends. The constructor throws
// ArchiveException naming the file and the reason; Read throws on a read error and when a file
// grows past its limit while it is read.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& path, SizeLimit limit = {});
    // Standard input, for the commands that read it when told to: a pipe or a terminal is
    // accepted there, and it is read until it ends.
    static std::unique_ptr<FileSource> StandardInput();
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Read(std::span<std::byte> data) override;
    // Starts again from the first byte, as after opening; a file opened by name only.
    void Rewind();

private:
    FileSource(int fd, std::string name);

    int m_fd = -1;
    bool m_owned = true;
    std::string m_name;
    SizeLimit m_limit;
    std::uint64_t m_size = 0;
    std::uint64_t m_read = 0;
};

// What a file that is not a regular one is, for messages ("a named pipe"); empty for a regular
// file. mode is a stat st_mode.
std::string_view NonRegularFileKind(unsigned mode);

// "4 MB", "256 MB": a size limit as the messages state it.
std::string MegabytesText(std::uint64_t bytes);

} // namespace kivo
