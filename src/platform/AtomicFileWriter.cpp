#include "AtomicFileWriter.h"

#include "FileSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {
namespace {

constexpr std::string_view kTemporaryMark = ".kivo-saving";
constexpr std::size_t kUniquePartLength = 6; // mkstemp's XXXXXX
// As the kernel's own limit on links followed in one path.
constexpr int kMostLinksFollowed = 40;

mode_t DefaultFileMode() {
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

// Removes what saves of the target killed midway left: regular files of ours under its
// temporary names that no running save holds locked. Links are neither followed nor removed.
void RemoveLeftovers(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string name = target.filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!AtomicFileWriter::IsTemporaryName(entry.path().filename().string(), name)) {
            continue;
        }
        const int fd =
            ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : m_target(std::move(target))
    , m_resolved(ResolvedTarget(m_target)) {
    struct stat existing {};
    if (::stat(m_resolved.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            throw ArchiveException("Could not save \"" + m_target.string() + "\": it is " +
                                   std::string(NonRegularFileKind(existing.st_mode)) +
                                   ", not a file. Nothing was written.");
        }
        m_replacing = true;
    }
    RemoveLeftovers(m_resolved);
    CreateTemporary();
    ::fchmod(m_fd, m_replacing ? existing.st_mode & 07777 : DefaultFileMode());
}

void AtomicFileWriter::CreateTemporary() {
    // mkostemp creates the file exclusively (O_CREAT | O_EXCL), which never follows a link. The
    // lock tells the saves that clear leftovers that this one is alive; one of them may have
    // removed the file between its creation and the lock, and then another name is taken.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = m_resolved.string() + std::string(kTemporaryMark) + "-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            Fail(std::strerror(errno));
        }
        struct stat info {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            m_fd = fd;
            m_temporary = name;
            return;
        }
        ::close(fd);
    }
    Fail("no temporary file could be made beside it");
}

std::filesystem::path AtomicFileWriter::ResolvedTarget(const std::filesystem::path& target) {
    std::filesystem::path current = target;
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(current, error);
        if (error) {
            throw ArchiveException("Could not save \"" + target.string() +
                                   "\": its link cannot be read: " + error.message() + ".");
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    throw ArchiveException("Could not save \"" + target.string() +
                           "\": its links lead round in a circle. Nothing was written.");
}

bool AtomicFileWriter::IsTemporaryName(const std::string& name, const std::string& target) {
    const std::string stem = target + std::string(kTemporaryMark);
    if (!name.starts_with(stem)) {
        return false;
    }
    // The one fixed name that earlier versions used, or today's unique ones.
    const std::string_view rest = std::string_view(name).substr(stem.size());
    return rest.empty() || (rest.size() == 1 + kUniquePartLength && rest.front() == '-');
}

AtomicFileWriter::~AtomicFileWriter() {
    // Unlinked before the lock goes with the descriptor, so no other save can be clearing it.
    if (!m_committed && !m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void AtomicFileWriter::Fail(const std::string& reason) const {
    throw ArchiveException("Could not save \"" + m_target.string() + "\": " + reason + "." +
                           (m_replacing ? " The previous file was left as it was." : ""));
}

void AtomicFileWriter::Write(std::span<const std::byte> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(m_fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(std::strerror(errno));
        }
        done += static_cast<std::size_t>(put);
    }
}

void AtomicFileWriter::Commit() {
    if (::fsync(m_fd) != 0) {
        Fail(std::strerror(errno));
    }
    // Renamed while still locked, so that no other save takes it for a leftover meanwhile; the
    // data is on the disk already, so closing can lose nothing.
    if (::rename(m_temporary.c_str(), m_resolved.c_str()) != 0) {
        Fail(std::strerror(errno));
    }
    m_committed = true;
    ::close(m_fd);
    m_fd = -1;
    SyncFolder(m_resolved.parent_path());
}

} // namespace kivo
