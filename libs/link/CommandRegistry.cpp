/*
 * Keeps commands in a map keyed by name, with a second map from nonzero command numbers back to
 * command names, and keeps notifications in a map of their own. Register checks everything before
 * it changes anything, and it keeps the number map in step, so FindNumber can look the name up
 * with at. Offer and Subscribe create a notification on first mention through NotificationNamed.
 * RemoveComponent takes back a component's commands, offers and subscriptions, and drops any
 * notification that no one offers or subscribes to any more.
 */
#include "CommandRegistry.h"

#include "FoldedName.h"

#include <algorithm>

namespace kwlink {

Registration CommandRegistry::Register(Command command) {
    if (command.name.empty())
        return Registration::Refused;
    const auto existing = m_commands.find(command.name);
    if (existing != m_commands.end()) {
        const Command& old = existing->second;
        // A name can be replaced only by the same owner and never when it is built in: a name
        // first registered by component 3 is refused to component 4.
        if (old.builtIn != nullptr || old.owner != command.owner)
            return Registration::Refused;
    }
    // This is checked before anything is erased, so a NumberTaken answer leaves the registry as it
    // was. A number held under the same name, in any case spelling, counts as free because that
    // command is about to be replaced.
    if (command.number != 0) {
        const auto taken = m_byNumber.find(command.number);
        if (taken != m_byNumber.end() && !NoCaseEqual()(taken->second, command.name))
            return Registration::NumberTaken;
    }
    if (existing != m_commands.end()) {
        // The old number is released even when the new command keeps it or has none; it is set
        // again below if it is nonzero.
        if (existing->second.number != 0)
            m_byNumber.erase(existing->second.number);
        m_commands.erase(existing); // the new spelling of the name is kept
    }
    if (command.number != 0)
        m_byNumber[command.number] = command.name;
    // The key is copied out before command is moved into the map.
    std::u16string key = command.name;
    m_commands.emplace(std::move(key), std::move(command));
    return Registration::Done;
}

const Command* CommandRegistry::Find(std::u16string_view name) const {
    const auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

const Command* CommandRegistry::FindNumber(uint32_t number) const {
    const auto it = m_byNumber.find(number);
    // at relies on every number entry naming a command that is still in m_commands, which Register
    // and RemoveComponent keep true.
    return it == m_byNumber.end() ? nullptr : &m_commands.at(it->second);
}

std::vector<const Command*> CommandRegistry::List(std::u16string_view prefix) const {
    // An empty prefix matches every command.
    std::vector<std::pair<std::u16string, const Command*>> found; // folded name, command
    for (const auto& [name, command] : m_commands)
        if (name.size() >= prefix.size() &&
            NoCaseEqual()(std::u16string_view(name).substr(0, prefix.size()), prefix))
            found.emplace_back(FoldedName(name), &command);
    // Sorted by folded name, with ties broken by the name as registered, so the order does not
    // depend on the map's own order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->name < b.second->name;
    });
    std::vector<const Command*> commands;
    commands.reserve(found.size());
    for (const auto& entry : found)
        commands.push_back(entry.second);
    return commands;
}

Notification& CommandRegistry::NotificationNamed(std::u16string_view name) {
    auto it = m_notifications.find(name);
    if (it == m_notifications.end()) {
        // The first mention fixes the spelling of the stored name.
        it = m_notifications.emplace(std::u16string(name), Notification{}).first;
        it->second.name = name;
    }
    return it->second;
}

void CommandRegistry::Offer(std::u16string_view name, int32_t offerer, uint32_t number, std::u16string group,
                            std::u16string help) {
    Notification& notification = NotificationNamed(name);
    // A later offer replaces the earlier offerer and all of its details.
    notification.offered = true;
    notification.offerer = offerer;
    notification.number = number;
    notification.group = std::move(group);
    notification.help = std::move(help);
}

void CommandRegistry::Subscribe(std::u16string_view name, Subscription subscription) {
    Notification& notification = NotificationNamed(name);
    for (Subscription& existing : notification.subscribers) {
        if (existing.component == subscription.component) {
            existing.number = subscription.number; // one subscription per component; keeps its place
            return;
        }
    }
    notification.subscribers.push_back(subscription);
}

const Notification* CommandRegistry::FindNotification(std::u16string_view name) const {
    const auto it = m_notifications.find(name);
    return it == m_notifications.end() ? nullptr : &it->second;
}

void CommandRegistry::RemoveComponent(int32_t component) {
    std::erase_if(m_commands, [&](const auto& entry) {
        const Command& command = entry.second;
        // Bus commands with builtIn set survive, even when their owner equals component.
        if (command.builtIn != nullptr || command.owner != component)
            return false;
        if (command.number != 0)
            m_byNumber.erase(command.number);
        return true;
    });
    for (auto it = m_notifications.begin(); it != m_notifications.end();) {
        Notification& notification = it->second;
        std::erase_if(notification.subscribers,
                      [&](const Subscription& s) { return s.component == component; });
        if (notification.offered && notification.offerer == component)
            notification.offered = false;
        // An offer by another component keeps the notification alive, even with no subscribers
        // left.
        it = !notification.offered && notification.subscribers.empty() ? m_notifications.erase(it)
                                                                       : std::next(it);
    }
}

} // namespace kwlink
