/*
 * Answers for the user. Boxes that offer a choice take the next queued answer or else the default
 * one, and file dialogs take the next queued path. Every message, error, status text, file request
 * and replace question is appended to a record that tests read and ClearRecords empties.
 */
#include "ScriptedUiHost.h"

#include "DialogModel.h"

namespace kivo {

DialogAnswer ScriptedUiHost::ShowMessage(std::string_view text, MessageButtons buttons,
                                         MessageIcon icon, DialogAnswer /*defaultButton*/) {
    DialogAnswer answer = DialogAnswer::Ok;
    // A box with only OK consumes no queued answer and is never listed as unanswered.
    if (buttons != MessageButtons::Ok) {
        if (m_answers.empty()) {
            // defaultButton is ignored here: m_defaultAnswer decides, and the question is kept for
            // UnansweredQuestions.
            answer = m_defaultAnswer;
            m_unanswered.emplace_back(text);
        } else {
            answer = m_answers.front();
            m_answers.pop_front();
        }
    }
    // OK stands for Yes where a box asks Yes, No or Cancel, and No for Cancel in an OK box.
    if (buttons == MessageButtons::YesNoCancel && answer == DialogAnswer::Ok) {
        answer = DialogAnswer::Yes;
    } else if (buttons == MessageButtons::OkCancel && answer == DialogAnswer::Yes) {
        answer = DialogAnswer::Ok;
    } else if (buttons == MessageButtons::OkCancel && answer == DialogAnswer::No) {
        answer = DialogAnswer::Cancel;
    } else if (answer == DialogAnswer::Simulate && buttons != MessageButtons::OkOrSimulate) {
        answer = DialogAnswer::Ok; // a box without the choice
    }
    m_messages.push_back(ShownMessage{std::string(text), buttons, icon, answer});
    if (icon == MessageIcon::Error) {
        m_errors.emplace_back(text);
    }
    // The listener is called after recording, so Messages() already holds this message.
    if (m_messageListener) {
        m_messageListener(m_messages.back());
    }
    return answer;
}

bool ScriptedUiHost::ConfirmReplace(std::string_view question) {
    m_replaceQuestions.emplace_back(question);
    return m_replaceAllowed;
}

void ScriptedUiHost::OpenDialog(DialogModel& dialog) {
    dialog.MarkOpen();
    // Only a pointer is kept, so the dialog must outlive any later TopDialog call. Closed dialogs
    // stay listed, and DialogsOpened keeps counting them.
    m_dialogs.push_back(&dialog);
}

DialogModel* ScriptedUiHost::TopDialog() {
    for (auto dialog = m_dialogs.rbegin(); dialog != m_dialogs.rend(); ++dialog) {
        if ((*dialog)->IsOpen()) {
            return *dialog;
        }
    }
    return nullptr;
}

void ScriptedUiHost::SetStatusText(std::string_view text) {
    m_statusTexts.emplace_back(text);
}

std::string ScriptedUiHost::StatusText() const {
    return m_statusTexts.empty() ? std::string() : m_statusTexts.back();
}

std::optional<std::string> ScriptedUiHost::ChooseFile(const FileDialogRequest& request) {
    m_fileRequests.push_back(request);
    // The request is recorded even when nothing is queued. A queued nullopt and an empty queue
    // both read as a cancel.
    if (m_files.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> path = std::move(m_files.front());
    m_files.pop_front();
    return path;
}

// Queued answers and files, unanswered questions, dialogs and bar visibility are kept.
void ScriptedUiHost::ClearRecords() {
    m_messages.clear();
    m_errors.clear();
    m_statusTexts.clear();
    m_fileRequests.clear();
    m_replaceQuestions.clear();
    m_barRefreshes.clear();
}

bool ScriptedUiHost::BarVisible(DialogBar bar) const {
    const auto found = m_barVisible.find(bar);
    return found != m_barVisible.end() && found->second;
}

int ScriptedUiHost::BarRefreshCount(DialogBar bar) const {
    const auto found = m_barRefreshes.find(bar);
    return found == m_barRefreshes.end() ? 0 : found->second;
}

} // namespace kivo
