#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {
namespace {

std::string Reason() {
    return std::strerror(errno);
}

mode_t NewFileMode(const std::filesystem::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileSource::FileSource(const std::filesystem::path& path)
    : m_name(path.filename().string()) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        throw ArchiveException("Could not open \"" + path.string() + "\": " + Reason() + ".");
    }
    struct stat info {};
    if (::fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw ArchiveException("\"" + path.string() + "\" is a folder, not a file.");
    }
}

FileSource::~FileSource() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::size_t FileSource::Read(std::span<std::byte> data) {
    std::size_t total = 0;
    while (total < data.size()) {
        const ssize_t got = ::read(m_fd, data.data() + total, data.size() - total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ArchiveException("Could not read \"" + m_name + "\": " + Reason() + ".");
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : m_target(std::move(target))
    , m_temporary(TemporaryFor(m_target)) {
    // One temporary name per target: a save killed midway leaves at most this one file, which
    // the next save of the same target reuses. The lock keeps two saves of one target (two
    // programs at once) from writing into each other's data.
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        throw ArchiveException("Could not save \"" + m_target.string() + "\": " + Reason() + ".");
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd); // the other save owns the temporary file
        throw ArchiveException("Could not save \"" + m_target.string() +
                               "\": another save of this file is in progress.");
    }
    if (::ftruncate(m_fd, 0) != 0) {
        const std::string reason = Reason();
        ::unlink(m_temporary.c_str());
        ::close(m_fd);
        throw ArchiveException("Could not save \"" + m_target.string() + "\": " + reason + ".");
    }
    ::fchmod(m_fd, NewFileMode(m_target));
}

std::filesystem::path AtomicFileWriter::TemporaryFor(const std::filesystem::path& target) {
    return target.string() + ".kivo-saving";
}

AtomicFileWriter::~AtomicFileWriter() {
    // Unlinked before the lock goes with the descriptor, so no other save can be writing it.
    if (!m_committed) {
        ::unlink(m_temporary.c_str());
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void AtomicFileWriter::Write(std::span<const std::byte> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(m_fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ArchiveException("Could not save \"" + m_target.string() + "\": " + Reason() +
                                   ". The previous file was left as it was.");
        }
        done += static_cast<std::size_t>(put);
    }
}

void AtomicFileWriter::Commit() {
    const auto fail = [this] {
        throw ArchiveException("Could not save \"" + m_target.string() + "\": " + Reason() +
                               ". The previous file was left as it was.");
    };
    if (::fsync(m_fd) != 0) {
        fail();
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        fail();
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail();
    }
    m_committed = true;
    SyncFolder(m_target.parent_path());
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    FileSource source(path);
    std::string content;
    std::byte chunk[1 << 16];
    for (;;) {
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
