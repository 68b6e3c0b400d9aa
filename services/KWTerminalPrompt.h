// The prompt on a terminal (console mode): the message and its numbered buttons are printed (captions
// without their access keys), edit boxes and check boxes asked in turn, and the answer typed: a button's
// number, its word or its access letter; Enter is the default button, "esc", the end of input and an
// exit typed in answer are Esc. Lines come from the console's own input, so questions and command
// lines share one stream.
#pragma once

#include "KWPrompt.h"

#include <functional>
#include <optional>
#include <string>

class CKWTerminalPrompt : public IKWPrompt {
public:
    using ReadLine = std::function<std::optional<std::string>()>; // nothing at the end of input
    // Puts UTF-8 text on the terminal. The texts carry project data as they are: the writer makes
    // their control characters harmless (the console's writes them with EscapeTerminalControls).
    using Write = std::function<void(const std::string&)>;

    // A command line typed in answer that ends the studio (KWExit) cancels the question and is handed
    // back to run once the question's command has returned; without handBack it only cancels.
    using HandBack = std::function<void(const std::string&)>;

    CKWTerminalPrompt(ReadLine readLine, Write write, HandBack handBack = {});

    std::optional<KWMessageBoxAnswer> AskMessageBox(const KWMessageBoxRequest& request) override;
    std::vector<CKWStr> AskFiles(const KWFileRequest& request) override;
    CKWStr AskFolder(const CKWStr& caption, const CKWStr& folder) override;

private:
    // The typed line; nothing at the end of input or when the line was an exit, handed back.
    std::optional<std::string> Ask(const std::string& question);

    ReadLine m_readLine;
    Write m_write;
    HandBack m_handBack;
    bool m_exited = false; // the question was answered by an exit: its other fields are not asked

};
