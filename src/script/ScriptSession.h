#pragma once

#include "display/common/PageMapping.h"
#include "platform/ScriptedUiHost.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kivo {
class CApp;
}

namespace kivo::script {

// What a bench script runs in: the instrument, the scripted user interface that answers its
// questions and keeps its dialogs open for "field" and "press" lines, and the program's own way
// of letting time pass. The command-line program runs scripts headless; the desktop program
// runs them in its window.
class ScriptSession {
public:
    virtual ~ScriptSession() = default;

    virtual CApp& App() = 0;
    virtual ScriptedUiHost& Ui() = 0;
    // The program's name, which starts every line of the script's error output.
    virtual const char* ProgramName() const = 0;
    // Handles events until no procedure or pending measurement is left or a dialog has opened;
    // false on a time-out.
    virtual bool RunUntilIdle(std::chrono::milliseconds timeout = std::chrono::minutes(2)) = 0;
    // Handles events for a while, as waiting at the bench would.
    virtual void RunFor(std::chrono::milliseconds duration) = 0;
    // Writes the plot as shown now as a PNG or SVG file; returns why it could not.
    virtual std::optional<std::string> SavePlotImage(const std::filesystem::path& path) = 0;
    // Writes the whole main window as it looks as a PNG file; returns why it could not.
    virtual std::optional<std::string> SaveWindowImage(const std::filesystem::path& path) = 0;
    // Writes the printed page as a PDF file (the name ends in .pdf), in the orientation given or
    // the program's own; returns why it could not.
    virtual std::optional<std::string> WriteReport(const std::filesystem::path& path,
                                                   std::optional<PageOrientation> orientation) = 0;

    // Starts the program where the session is the one to (the desktop program under --script):
    // called before the script's first line that is not an "answer" line, so that the
    // questions start-up asks take the answers written before it. Returns why start-up could
    // not finish.
    virtual std::optional<std::string> StartUp() { return std::nullopt; }

    // Messages shown since the last call.
    std::vector<ShownMessage> TakeMessages();
    // The number of error messages shown so far, and the first shown after such a count: what
    // made a line or a command fail.
    std::size_t ErrorCount() { return Ui().Errors().size(); }
    std::optional<std::string> ErrorSince(std::size_t count);

private:
    std::size_t m_messagesTaken = 0;
};

} // namespace kivo::script
