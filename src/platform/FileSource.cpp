/*
 * Reads regular files through a POSIX descriptor, held to a byte limit. The constructor refuses a
 * non-regular file both before and after opening, opens without blocking and then restores
 * blocking reads, and refuses a file already larger than its limit. Read keeps a running count
 * across calls, so a file that grows is caught too. Standard input is wrapped without ownership or
 * limit, and Rewind restarts only files opened by name.
 */
#include "FileSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {
namespace {

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

[[noreturn]] void RefuseKind(const std::string& name, unsigned mode) {
    throw ArchiveException(Quoted(name) + " is " + std::string(NonRegularFileKind(mode)) +
                           ", not a file: only regular files are read.");
}

// With a limit of 4 MB read as "a project", the message ends "is larger than 4 MB, the most a
// project can be; it was not read."
[[noreturn]] void RefuseSize(const std::string& name, const SizeLimit& limit) {
    throw ArchiveException(Quoted(name) + " is larger than " + MegabytesText(limit.bytes) +
                           ", the most " + std::string(limit.kind) + " can be; it was not read.");
}

} // namespace

std::string_view NonRegularFileKind(unsigned mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a special file";
}

// Whole units are kept and the rest dropped: 5.5 MB reads "5 MB", and 512000 bytes reads "500 kB".
std::string MegabytesText(std::uint64_t bytes) {
    constexpr std::uint64_t kMegabyte = 1 << 20;
    if (bytes >= kMegabyte) {
        return std::to_string(bytes / kMegabyte) + " MB";
    }
    return std::to_string(bytes / 1024) + " kB";
}

FileSource::FileSource(const std::filesystem::path& path, SizeLimit limit)
    : m_name(path.string())
    , m_limit(limit) {
    struct stat info {};
    // Looked at before it is opened, since opening a device can do things of its own.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        RefuseKind(m_name, info.st_mode);
    }
    // Not blocking, so that a pipe put in the file's place since cannot hold the open up.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        throw ArchiveException("Could not open " + Quoted(m_name) + ": " + std::strerror(errno) +
                               ".");
    }
    // The descriptor is closed before throwing, since a constructor that throws runs no destructor
    // to close it.
    const auto closeAnd = [this](auto refuse) {
        ::close(m_fd);
        m_fd = -1;
        refuse();
    };
    // The opened descriptor is checked again, as the path may have been replaced since the stat
    // above; once it is known to be a regular file, blocking is switched back on for the reads.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        closeAnd([&] { RefuseKind(m_name, info.st_mode); });
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_size = static_cast<std::uint64_t>(info.st_size);
    if (m_size > m_limit.bytes) {
        closeAnd([&] { RefuseSize(m_name, m_limit); });
    }
}

FileSource::FileSource(int fd, std::string name)
    : m_fd(fd)
    , m_owned(false)
    , m_name(std::move(name)) {}

// The constructor is private, so make_unique cannot reach it; the default limit lets standard
// input run without bound, and the descriptor is not owned, so it stays open.
std::unique_ptr<FileSource> FileSource::StandardInput() {
    return std::unique_ptr<FileSource>(new FileSource(STDIN_FILENO, "standard input"));
}

FileSource::~FileSource() {
    if (m_fd >= 0 && m_owned) {
        ::close(m_fd);
    }
}

void FileSource::Rewind() {
    // A descriptor that is not owned is never rewound; m_read restarts so the limit is counted
    // from the start again.
    if (!m_owned || ::lseek(m_fd, 0, SEEK_SET) != 0) {
        throw ArchiveException("Could not read " + Quoted(m_name) + " again from its start.");
    }
    m_read = 0;
}

std::size_t FileSource::Read(std::span<std::byte> data) {
    std::size_t total = 0;
    while (total < data.size()) {
        const ssize_t got = ::read(m_fd, data.data() + total, data.size() - total);
        if (got < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) {
                continue;
            }
            throw ArchiveException("Could not read " + Quoted(m_name) + ": " +
                                   std::strerror(errno) + ".");
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
        m_read += static_cast<std::uint64_t>(got);
        // A file that grows while it is read is held to the same limit.
        if (m_read > m_limit.bytes) {
            RefuseSize(m_name, m_limit);
        }
    }
    return total;
}

} // namespace kivo
