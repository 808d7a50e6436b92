#pragma once

#include "UiHost.h"

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace kivo {

struct ShownMessage {
    std::string text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    DialogAnswer answer = DialogAnswer::Ok;
};

// The headless user interface: message boxes take queued answers (or the default answer when
// the queue is empty), file dialogs take queued paths, and every message, status text and
// request is recorded for tests and for the command line to print.
class ScriptedUiHost final : public UiHost {
public:
    DialogAnswer ShowMessage(std::string_view text, MessageButtons buttons, MessageIcon icon,
                             DialogAnswer defaultButton) override;
    using UiHost::ShowMessage;
    bool ConfirmReplace(std::string_view question) override;
    void OpenDialog(DialogModel& dialog) override;
    void SetStatusText(std::string_view text) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    void RequestRepaint(bool) override {}
    void RequestBarRefresh(DialogBar bar) override { ++m_barRefreshes[bar]; }
    void SetBarVisible(DialogBar bar, bool visible) override { m_barVisible[bar] = visible; }
    void RecalcLayout() override {}
    bool IsEscapeDown() override { return m_escapeDown; }
    ScreenSize Screen() override { return m_screen; }

    void QueueAnswer(DialogAnswer answer) { m_answers.push_back(answer); }
    void SetDefaultAnswer(DialogAnswer answer) { m_defaultAnswer = answer; }
    // Whether exports may replace files of other kinds (--force); no by default.
    void SetReplaceAllowed(bool allowed) { m_replaceAllowed = allowed; }
    void QueueFile(std::optional<std::string> path) { m_files.push_back(std::move(path)); }
    void SetEscapeDown(bool down) { m_escapeDown = down; }
    // The dialog on top, the last opened that is still open; null when none is.
    DialogModel* TopDialog();
    // Dialogs opened since the host was made.
    int DialogsOpened() const { return static_cast<int>(m_dialogs.size()); }
    void SetScreen(ScreenSize screen) { m_screen = screen; }
    void SetMessageListener(std::function<void(const ShownMessage&)> listener) {
        m_messageListener = std::move(listener);
    }
    void ClearRecords();

    const std::vector<ShownMessage>& Messages() const { return m_messages; }
    // The texts of the messages shown as errors, in order: failures and refusals.
    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<std::string>& StatusTexts() const { return m_statusTexts; }
    std::string StatusText() const;
    const std::vector<FileDialogRequest>& FileRequests() const { return m_fileRequests; }
    bool BarVisible(DialogBar bar) const;
    int BarRefreshCount(DialogBar bar) const;
    std::size_t PendingAnswers() const { return m_answers.size(); }
    // The questions that found no queued answer and took the default one, in order.
    const std::vector<std::string>& UnansweredQuestions() const { return m_unanswered; }
    const std::vector<std::string>& ReplaceQuestions() const { return m_replaceQuestions; }

private:
    std::deque<DialogAnswer> m_answers;
    std::vector<std::string> m_unanswered;
    std::vector<DialogModel*> m_dialogs;
    std::deque<std::optional<std::string>> m_files;
    DialogAnswer m_defaultAnswer = DialogAnswer::Ok;
    bool m_replaceAllowed = false;
    bool m_escapeDown = false;
    ScreenSize m_screen{1920, 1080};
    std::function<void(const ShownMessage&)> m_messageListener;

    std::vector<ShownMessage> m_messages;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_statusTexts;
    std::vector<FileDialogRequest> m_fileRequests;
    std::vector<std::string> m_replaceQuestions;
    std::map<DialogBar, bool> m_barVisible;
    std::map<DialogBar, int> m_barRefreshes;
};

} // namespace kivo
