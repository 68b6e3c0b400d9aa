#include "KWTerminalPrompt.h"

#include "KWPath.h"
#include "KWQtText.h"

#include "core/KWText.h"

#include <QDir>

#include <cctype>
#include <string_view>


namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A typed path, taken from the folder the question shows (the current folder when it shows none).
CKWStr TypedPath(const std::string& line, const CKWStr& shownFolder) {
    const CKWStr path = CKWStr::FromUtf8(Trimmed(line));
    if (path.IsEmpty() || kwpath::IsAbsolute(path.View()))
        return path;
    const CKWStr folder = !shownFolder.IsEmpty() ? shownFolder : ToKWStr(QDir::currentPath());
    if (const auto combined = kwpath::Combine(folder.View(), path.View()))
        return *combined;
    return kwpath::Join(folder.View(), path.View());
}

// "KWExit" ("KWExit!", with or without its options): the user wants out, not an answer to this question.
bool IsExitLine(const std::string& typed) {
    constexpr std::string_view kExit = "kwexit";
    if (typed.size() < kExit.size())
        return false;
    if (typed.size() > kExit.size() && std::string_view(" \t!").find(typed[kExit.size()]) == std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < kExit.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(typed[i]))) != kExit[i])
            return false;
    return true;
}

} // namespace

CKWTerminalPrompt::CKWTerminalPrompt(ReadLine readLine, Write write, HandBack handBack)
    : m_readLine(std::move(readLine)), m_write(std::move(write)), m_handBack(std::move(handBack)) {}

std::optional<std::string> CKWTerminalPrompt::Ask(const std::string& question) {
    if (m_exited)
        return std::nullopt;
    m_write(question);
    auto line = m_readLine();
    if (!line) {
        m_write("\n");
        return line;
    }
    if (const std::string typed = Trimmed(*line); IsExitLine(typed)) {
        m_exited = true;
        if (m_handBack)
            m_handBack(typed);
        return std::nullopt;
    }
    return line;
}

std::optional<KWMessageBoxAnswer> CKWTerminalPrompt::AskMessageBox(const KWMessageBoxRequest& request) {
    m_exited = false;
    const std::string caption = request.Title().ToUtf8();
    m_write("[" + caption + "] " + request.message.ToUtf8() + "\n");
    KWMessageBoxAnswer answer;
    if (request.plain || (request.buttons.size() == 1 && request.fields.empty())) {
        // The standard box with its OK button, or any box of one button: nothing to choose, so one line,
        // whatever it holds, closes it, as the window's box waits for one press.
        m_write("  1) " + (request.plain ? std::string("OK") : PlainCaption(request.buttons[0]).ToUtf8()) + "\n");
        const bool answered = Ask("Press Enter: ").has_value();
        // Leaving (the end of input, an exit) answers as Esc does; the OK box has nothing else to say.
        answer.button = answered || request.plain ? 0 : request.EscapeButton();
        return answer;
    }
    for (const KWMessageBoxRequest::Field& field : request.fields) {
        if (field.editBox) {
            const auto line = Ask("  text [" + field.text.ToUtf8() + "]: ");
            const std::string typed = line ? Trimmed(*line) : std::string();
            answer.values.push_back(typed.empty() ? field.text : CKWStr::FromUtf8(typed));
        } else {
            const auto line = Ask("  " + field.text.ToUtf8() + (field.ticked ? " [Y/n]: " : " [y/N]: "));
            const std::string typed = line ? Trimmed(*line) : std::string();
            const bool ticked = typed.empty() ? field.ticked : (typed[0] == 'y' || typed[0] == 'Y');
            answer.values.emplace_back(ticked ? u"ON" : u"OFF");
        }
    }
    std::string choices;
    for (std::size_t i = 0; i < request.buttons.size(); ++i)
        choices += "  " + std::to_string(i + 1) + ") " + PlainCaption(request.buttons[i]).ToUtf8();
    m_write(choices + "\n");
    const int enter = request.EnterButton();
    for (;;) {
        const auto line = Ask("Choose 1-" + std::to_string(request.buttons.size()) +
                              (enter >= 0 ? " [" + std::to_string(enter + 1) + "]" : std::string()) + ": ");
        if (!line) {
            answer.button = request.EscapeButton(); // the end of input and an exit are Esc
            return answer;
        }
        const std::string typed = Trimmed(*line);
        if (typed.empty()) {
            answer.button = enter;
            return answer;
        }
        if (typed == "esc" || typed == "Esc" || typed == "ESC" || typed == "\x1b") { // the word, or the key itself
            answer.button = request.EscapeButton();
            return answer;
        }
        const int32_t number = ParseWholeNumber(CKWStr::FromUtf8(typed).c_str(), 10, 0);
        if (number >= 1 && std::size_t(number) <= request.buttons.size()) {
            answer.button = int(number - 1);
            return answer;
        }
        if (const int named = request.ButtonNamed(CKWStr::FromUtf8(typed)); named >= 0) {
            answer.button = named;
            return answer;
        }
        // Said once for each answer not taken, so that a script that typed a command here sees why.
        m_write("  \"" + typed + "\" is no answer: type a number 1-" + std::to_string(request.buttons.size()) +
                ", a button's word or its letter, Esc, or press Enter for the default.\n");
    }
}

std::vector<CKWStr> CKWTerminalPrompt::AskFiles(const KWFileRequest& request) {
    m_exited = false;
    m_write("[" + request.caption.ToUtf8() + "]" +
            (request.folder.IsEmpty() ? std::string() : " in " + request.folder.ToUtf8()) + "\n");
    const std::string offered =
        request.defaultFile.IsEmpty() ? std::string() : " [" + request.defaultFile.ToUtf8() + "]";
    std::vector<CKWStr> files;
    for (;;) {
        // The default file answers an empty first line; later empty lines end a multiple selection.
        const bool first = files.empty();
        const auto line = Ask(std::string(request.multiSelect ? "  file (empty line ends)" : "  file") +
                              (first ? offered : std::string()) + ": ");
        if (!line)
            break;
        std::string typed = Trimmed(*line);
        if (typed.empty() && first)
            typed = request.defaultFile.ToUtf8();
        if (typed.empty())
            break;
        files.push_back(TypedPath(typed, request.folder));
        if (!request.multiSelect)
            break;
    }
    return files;
}

CKWStr CKWTerminalPrompt::AskFolder(const CKWStr& caption, const CKWStr& folder) {
    m_exited = false;
    const auto line =
        Ask("[" + (caption.IsEmpty() ? std::string("Select folder.") : caption.ToUtf8()) + "] folder" +
            (folder.IsEmpty() ? std::string() : " [" + folder.ToUtf8() + "]") + ": ");
    if (!line)
        return {};
    const std::string typed = Trimmed(*line);
    return typed.empty() ? folder : TypedPath(typed, folder);
}
