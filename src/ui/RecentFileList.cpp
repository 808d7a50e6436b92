/*
 * Holds the recent paths in QSettings under one key; construction loads them and trims them to
 * kCapacity, and each Add or Remove writes the whole list back.
 */
#include "RecentFileList.h"

#include <QSettings>

namespace kivo {
namespace {
const QString kKey = QStringLiteral("Recent File List/Files");
}

RecentFileList::RecentFileList()
    : m_files(QSettings().value(kKey).toStringList()) {
    while (m_files.size() > kCapacity) {
        m_files.removeLast();
    }
}

void RecentFileList::Add(const QString& path) {
    // Removing the path first keeps each path in the list once.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > kCapacity) {
        m_files.removeLast();
    }
    Store();
}

void RecentFileList::Remove(const QString& path) {
    m_files.removeAll(path);
    Store();
}

void RecentFileList::Store() const {
    QSettings().setValue(kKey, m_files);
}

} // namespace kivo
