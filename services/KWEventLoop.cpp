#include "KWEventLoop.h"

#include "core/KWBusClient.h"
#include "core/KWFunctionAddress.h"

std::unique_ptr<IKWEventLoop> MakeQtEventLoop();

namespace {

std::unique_ptr<IKWEventLoop>& Current() {
    static std::unique_ptr<IKWEventLoop> loop = MakeQtEventLoop();
    return loop;
}

} // namespace

// Called by the bus once when posted requests start waiting: they run on the next turn. Exported, as the
// bus calls only functions it can name.
KW_BUS_CALLABLE void KWSchedulePostedRequests() {
    KWEventLoop().PostTask([] { Send(nullptr, u"KWRunPosted", u""); });
}

IKWEventLoop& KWEventLoop() { return *Current(); }

void SetKWEventLoop(std::unique_ptr<IKWEventLoop> loop) {
    Current() = loop != nullptr ? std::move(loop) : MakeQtEventLoop();
}

void ConnectBusToEventLoop() {
    CKWStr address;
    address.AppendAddress(reinterpret_cast<const void*>(&KWSchedulePostedRequests));
    Send(nullptr, u"KWSetPostScheduler", address.c_str());
}
