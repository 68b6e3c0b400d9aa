/*
 * Gathers message rows from windows' message tables into one numbered list, each message holding
 * one handler per window and script, and dispatches received numbers to them. Register gives a new
 * name the next number from m_firstNumber and subscribes it, or registers it as a command with the
 * bus. A name already known with the same kind only gains a handler. Receive runs every handler of
 * a message but keeps the answer of the first one only.
 */
#include "KWWindowMessages.h"

#include "KWGuiDefinitions.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"

#include <algorithm>

CKWWindowMessages::CKWWindowMessages(CKWSock& owner, const char16_t* group, int32_t firstNumber, const char16_t* label)
    : m_owner(owner), m_group(group), m_firstNumber(firstNumber), m_label(label) {}

void CKWWindowMessages::Register(const void* window, int32_t table, const Runner& run) {
    for (const int32_t row : kwguidef::Rows(table)) {
        const CKWStr name = kwguidef::Value(row, u"MessageName");
        const CKWStr type = kwguidef::Value(row, u"Type");
        const bool notification = EqualsNoCase(type.c_str(), u"Notify");
        // Rows without a name, or whose type is neither Notify nor Send (case ignored), are
        // skipped.
        if (name.IsEmpty() || (!notification && !EqualsNoCase(type.c_str(), u"Send")))
            continue;
        CKWStr place(m_label);
        place += u" ";
        place += name.View();
        Handler handler{window, run, kwguidef::Value(row, u"Script"), place};
        const auto known = std::find_if(m_messages.begin(), m_messages.end(), [&](const Message& message) {
            return message.notification == notification && EqualsNoCase(message.name.c_str(), name.c_str());
        });
        // A name already known for the same kind stays on the bus once; a handler is added unless
        // the same window already has the same script.
        if (known != m_messages.end()) {
            if (std::none_of(known->handlers.begin(), known->handlers.end(),
                             [&](const Handler& h) { return h.window == window && h.script == handler.script; }))
                known->handlers.push_back(std::move(handler));
            continue;
        }
        // Numbers follow the list position. Example: with firstNumber 0x6100, the third new
        // message is 0x6102, and as a command it is registered at kKWCommandNumberBase + 0x6102.
        const uint32_t number = uint32_t(m_firstNumber) + uint32_t(m_messages.size());
        m_messages.push_back({name, notification, {std::move(handler)}});
        if (notification)
            SubscribeNotification(&m_owner, name.c_str(), number);
        else
            RegisterCommand(&m_owner, name.c_str(), name.c_str(), kKWCommandNumberBase + number, 1, m_group);
    }
}

std::optional<int32_t> CKWWindowMessages::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId) const {
    // Numbers outside this list are left to the caller.
    if (number < m_firstNumber || std::size_t(number - m_firstNumber) >= m_messages.size())
        return std::nullopt;
    const CKWStr param(arguments != nullptr ? arguments : u"");
    int32_t code = kKWDone;
    bool first = true;
    // A script may register further windows' rows meanwhile: the handlers of now run.
    for (const Handler& handler : std::vector<Handler>(m_messages[std::size_t(number - m_firstNumber)].handlers)) {
        const Answer answer = handler.run(handler.script, handler.place, param, projectId);
        // Later handlers still run, but their answers are discarded.
        if (!first)
            continue;
        first = false;
        // A failure gives the engine's text as the result and kKWRefused as the code.
        if (!answer.failure.IsEmpty()) {
            result = answer.failure;
            code = kKWRefused;
        } else {
            result = answer.text;
        }
    }
    return code;
}
