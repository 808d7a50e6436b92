#pragma once

#include "Archive.h"

#include <filesystem>
#include <string>

namespace kivo {

// Saves a file so that a failure at any point leaves the previous file untouched. The data goes
// to a temporary file beside the target, made new under a name no file has yet
// (TARGET.kivo-saving-XXXXXX), so that neither an old file nor a link planted under a foreseeable
// name is ever opened or followed; Commit flushes it to the disk and renames it over the target.
// A target that is a symbolic link is resolved first: the file it points to is replaced and the
// link stays, so links into a shared store keep working. A target that exists but is not a
// regular file (a folder, a pipe, a device) is refused. Without Commit the temporary file is
// removed; a save killed midway leaves its one temporary file, which the next save of the same
// target removes. Every failure throws ArchiveException with a message for the user.
class AtomicFileWriter final : public ByteSink {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::span<const std::byte> data) override;
    void Commit();

    // The file a save of target replaces: target with its symbolic links followed.
    static std::filesystem::path ResolvedTarget(const std::filesystem::path& target);
    // Whether name is the name of a temporary file of a save of the file named target.
    static bool IsTemporaryName(const std::string& name, const std::string& target);
    // The temporary file being written.
    const std::filesystem::path& Temporary() const { return m_temporary; }

private:
    [[noreturn]] void Fail(const std::string& reason) const;
    void CreateTemporary();

    std::filesystem::path m_target;   // as the caller named it, for messages
    std::filesystem::path m_resolved; // the file that is replaced
    std::filesystem::path m_temporary;
    bool m_replacing = false; // a previous file exists and stays on a failure
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace kivo
