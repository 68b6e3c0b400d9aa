#include "TargetSock.h"
#include "TargetForms.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"

#include <array>

namespace {

// Every command of the three tables, numbered in this order.
const std::array<std::span<const KWTargetCommand>, 3>& Tables() {
    static const std::array<std::span<const KWTargetCommand>, 3> tables = {RunControlCommands(), ExpressionCommands(),
                                                                           MemoryCommands()};
    return tables;
}

const KWTargetCommand* CommandNumbered(int32_t number) {
    for (const auto& table : Tables()) {
        if (number >= 0 && std::size_t(number) < table.size())
            return &table[std::size_t(number)];
        number -= int32_t(table.size());
    }
    return nullptr;
}

} // namespace

CTargetSock::CTargetSock() : CKWSock(u"KWTarget") {}

CTargetSock::~CTargetSock() = default;

void CTargetSock::Attach() {
    uint32_t number = 0;
    for (const auto& table : Tables())
        for (const KWTargetCommand& command : table)
            RegisterCommand(this, command.name, command.usage, kKWCommandNumberBase + number++, 1, u"KWTarget");
}

void CTargetSock::Detach() {}

int32_t CTargetSock::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    result.Clear();
    const KWTargetCommand* command = CommandNumbered(number);
    return command != nullptr ? command->run(*this, arguments != nullptr ? arguments : u"", result) : kKWUnknown;
}
