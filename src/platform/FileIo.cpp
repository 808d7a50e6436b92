#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    : m_target(std::move(target)) {
    std::string pattern = m_target.string() + ".tmp-XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        throw ArchiveException("Could not save \"" + m_target.string() + "\": " + Reason() + ".");
    }
    m_temporary = pattern;
    ::fchmod(m_fd, NewFileMode(m_target));
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_committed) {
        ::unlink(m_temporary.c_str());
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
