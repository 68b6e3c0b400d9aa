/*
 * Routes the bus's numbered calls to the target's commands and notifications. Attach registers
 * every command of the tables under consecutive numbers from kFirstCommand, offers the target's
 * notifications and subscribes to three of the studio's. Receive tells those three apart by their
 * fixed numbers and maps any other number back to its table entry through CommandNumbered. Detach
 * stops the serial feed, then detaches the control.
 */
#include "components/target/TargetSock.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/watch/WatchSettings.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"

#include <array>

namespace {

// The bus numbers commands across all components: the target's take their own range, from this offset
// in the order of the tables.
constexpr int32_t kFirstCommand = 0x7C00;

// Every command of the tables, numbered in this order.
const auto& Tables() {
    // The order here fixes every command's number, so inserting a table or a command renumbers all
    // that follow it. Attach and CommandNumbered both walk this same array.
    static const std::array tables{RunControlCommands(), ExpressionCommands(), MemoryCommands(), MemoryOperationCommands(),
                                   RegisterWindowCommands(), MemoryWindowCommands(), DisasmCommands(), BreakCommands(),
                                   WatchListCommands(), WatchValueCommands()};
    return tables;
}

// Subtracts each table's size in turn until the number falls inside one. With tables of 5 and 3,
// kFirstCommand + 6 becomes 6, passes the first table, becomes 1 and picks the second table's
// entry 1. Numbers below kFirstCommand stay negative and match nothing.
const KWTargetCommand* CommandNumbered(int32_t number) {
    number -= kFirstCommand;
    for (const auto& table : Tables()) {
        if (number >= 0 && std::size_t(number) < table.size())
            return &table[std::size_t(number)];
        number -= int32_t(table.size());
    }
    return nullptr;
}

// Notifications subscribed to, numbered past the commands.
constexpr int32_t kCloseAllThread = 0x7CF0;
// A project opened: its watch list is copied for the windows; one closes: copied back.
constexpr int32_t kProjectOpened = 0x7CF1;
// Receive tests these before the commands, so a command numbered 0x7CF0 or higher (past the first
// 240) could not be reached.
constexpr int32_t kProjectClosing = 0x7CF2;

constexpr const char16_t* kNotifications[] = {
    u"KWNotifyPreChangeMode",  u"KWNotifyChangeMode",    u"KWNotifyPreLoadObject",  u"KWNotifyLoadObject",
    u"KWNotifyPostLoadObject", u"KWNotifyPreTargetRun",  u"KWNotifyTargetRun",      u"KWNotifyTargetStop",
    u"KWNotifyPostTargetStop", u"KWNotifyPreTargetReset", u"KWNotifyTargetReset",  u"KWNotifyChangeMem",
    u"KWNotifyChangeReg",      u"KWNotifyChangeSoftBp",  u"KWNotifyChangeHardBp",   u"KWNotifyChangeEvent",
    u"KWNotifyChangeWatchList", u"KWNotifyLoadDebugSetting", u"KWNotifySaveDebugSetting"};

} // namespace

CTargetSock::CTargetSock()
    : CKWSock(u"KWTarget"), m_control(std::make_unique<CTargetControl>(this)), m_output(std::make_unique<CTargetOutputFeed>(this)) {}

CTargetSock::~CTargetSock() = default;

void CTargetSock::Attach() {
    uint32_t number = kFirstCommand;
    for (const auto& table : Tables())
        for (const KWTargetCommand& command : table)
            RegisterCommand(this, command.name, command.usage, kKWCommandNumberBase + number++, 1, u"KWTarget");
    for (const char16_t* notification : kNotifications)
        OfferNotification(this, notification, notification, 0, u"KWTarget");
    SubscribeNotification(this, u"KWNotifyCloseAllThread", uint32_t(kCloseAllThread));
    SubscribeNotification(this, u"KWNotifyPostInitProject", uint32_t(kProjectOpened));
    SubscribeNotification(this, u"KWNotifyPreCloseProject", uint32_t(kProjectClosing));
}

void CTargetSock::Detach() {
    m_output->Stop();
    m_control->Detach();
}

int32_t CTargetSock::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    // Cleared first so that the notifications, which set no result, answer an empty one.
    result.Clear();
    if (number == kCloseAllThread) {
        m_control->EndSession(); // both programs ended and reaped when it returns
        return kKWDone;
    }
    if (number == kProjectOpened) {
        kwtarget::ProjectOpened(*this, arguments != nullptr ? arguments : u"", projectId);
        return kKWDone;
    }
    if (number == kProjectClosing) {
        kwtarget::ProjectClosing(*this, arguments != nullptr ? arguments : u"", projectId);
        return kKWDone;
    }
    const KWTargetCommand* command = CommandNumbered(number);
    // A null argument list is passed on as empty text; a number no table holds answers kKWUnknown.
    return command != nullptr ? command->run(*this, arguments != nullptr ? arguments : u"", result, projectId) : kKWUnknown;
}
