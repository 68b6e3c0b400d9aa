// A component library for tests that calls back into the host while it is being added: its
// component asks for the plug-in list (KWPlugin /getlist, which writes the list afresh) from its
// Attach, and then serves KWTestReentrant, so that a test sees it is on the bus.
#include "core/KWBusClient.h"
#include "core/KWComponentLibrary.h"
#include "core/KWFunctionAddress.h"
#include "core/KWSock.h"

KW_BUS_CALLABLE int32_t TestReentrant(int32_t, const char16_t*, CKWStr& result, int32_t, int32_t) {
    result = u"attached";
    return 0;
}

namespace {

class CReentrantSock : public CKWSock {
public:
    CReentrantSock() : CKWSock(u"ReentrantSock") {}
    void Attach() override {
        CKWStr list;
        SendForResult(this, u"KWPlugin", u"/getlist", &list);
        RegisterCommand(this, u"KWTestReentrant", u"KWTestReentrant", &TestReentrant, 1, u"TestLib");
    }
    void Detach() override {}
    int32_t Receive(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) override { return -1; }
};

} // namespace

KW_COMPONENT_LIBRARY(CReentrantSock)
