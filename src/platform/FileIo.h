#pragma once

#include "Archive.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

// Reads a file through its descriptor. The constructor throws ArchiveException when the file
// cannot be opened; the message names the file and the reason.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Read(std::span<std::byte> data) override;

private:
    int m_fd = -1;
    std::string m_name;
};

// Saves a file so that a failure at any point leaves the previous file untouched: the data goes
// to the temporary file TARGET.kivo-saving in the target's folder, which Commit flushes to the
// disk and renames over the target. Without Commit the temporary file is removed; a process
// killed midway leaves that one file, and the next save of the target reuses it. Every failure
// throws ArchiveException with a message for the user.
class AtomicFileWriter final : public ByteSink {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    static std::filesystem::path TemporaryFor(const std::filesystem::path& target);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::span<const std::byte> data) override;
    void Commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    bool m_committed = false;
};

// Whole-file helpers built on the two classes above; both throw ArchiveException.
std::string ReadWholeFile(const std::filesystem::path& path);
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

} // namespace kivo
