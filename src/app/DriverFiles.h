#pragma once

#include <string>

namespace kivo {

class CAppDoc;
class CommandTable;
class UiHost;

// Commands 33202 and 33203: the Workbench's driver description read from and written to a
// driver file (".dvr"). A file that cannot be read leaves what was read before the error and
// says so; a save replaces the previous file only once the new one is complete. UI thread only.
class DriverFiles {
public:
    DriverFiles(CAppDoc& document, UiHost& ui)
        : m_document(document)
        , m_ui(ui) {}

    void Register(CommandTable& commands);

    // The operations without dialogs; each returns whether it succeeded and shows a failure.
    bool Open(const std::string& path);
    bool Save(const std::string& path);

private:
    void OpenCommand();
    void SaveCommand();

    CAppDoc& m_document;
    UiHost& m_ui;
};

} // namespace kivo
