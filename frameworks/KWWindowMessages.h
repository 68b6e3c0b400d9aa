// The messages a component's windows declare in their message tables ("Send": a command of the
// window; "Notify": a subscription). A message several windows declare is registered once and reaches
// each window in the order they were made; the first window's answer is the answer, and a failed
// script answers -10 with the engine's message. List and tree components keep one each.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CKWSock;

class CKWWindowMessages {
public:
    // What a row's script gave its window: the answer, or the engine's message when it failed.
    struct Answer {
        CKWStr text;
        CKWStr failure;
    };
    // Runs a row's script (with the place to name in the log) for the message's text and project.
    using Runner = std::function<Answer(const CKWStr& script, const CKWStr& place, const CKWStr& param, int32_t projectId)>;

    // Messages are registered for owner under the numbers from firstNumber; label names the table in
    // the places of log lines ("MessageTable", "messageTable").
    CKWWindowMessages(CKWSock& owner, const char16_t* group, int32_t firstNumber, const char16_t* label);

    // The rows of a window's table; a row met again for the same window is left out.
    void Register(const void* window, int32_t table, const Runner& run);
    // The answer to a message's number; nothing when the number is not one of the messages.
    std::optional<int32_t> Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId) const;

private:
    struct Handler {
        const void* window;
        Runner run;
        CKWStr script;
        CKWStr place;
    };
    struct Message {
        CKWStr name;
        bool notification = false;
        std::vector<Handler> handlers;
    };

    CKWSock& m_owner;
    const char16_t* m_group;
    int32_t m_firstNumber;
    const char16_t* m_label;
    std::vector<Message> m_messages; // by number - m_firstNumber
};
