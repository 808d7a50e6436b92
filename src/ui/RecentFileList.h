#pragma once

#include <QStringList>

namespace kivo {

// The projects opened or saved last, newest first, kept per user in the program's QSettings
// (organisation "Ostrel") so that the File menu can offer them in the next run.
class RecentFileList {
public:
    static constexpr int kCapacity = 10;

    RecentFileList();

    // Puts path at the top, dropping its older entry and whatever falls off the end.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }

private:
    void Store() const;

    QStringList m_files;
};

} // namespace kivo
