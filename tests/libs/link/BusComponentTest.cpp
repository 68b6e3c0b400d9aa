// Components on the bus: opening and closing, the reserved name, loading and unloading the bus
// library, running without it, registrations, closing everything and listing commands.
#include "support/RecorderSock.h"

#include "core/KWBusClient.h"
#include "core/KWFunctionAddress.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

// A handler for the bus: exported, as it calls no other.
KW_BUS_CALLABLE int32_t NoOp(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return 0; }

namespace {

// Ids are positive and the later opening gets the larger one; an empty requested name comes back
// as "anonymous", not as an empty name.
TEST(BusComponents, OpeningGivesDistinctIdsAndTheNameFromTheRequest) {
    CRecorderSock first(u"First");
    CRecorderSock unnamed(u"");
    EXPECT_GT(first.id, 0);
    EXPECT_GT(unnamed.id, first.id);
    EXPECT_EQ(first.name.Text(), u"First");
    EXPECT_EQ(unnamed.name.Text(), u"anonymous");
}

// The reserved name is expected whatever its letter case: "sOcKsOcK" here and "SockSock" below
// both get id 0 and an empty name.
TEST(BusComponents, ReservedNameStaysOffTheBusAndHoldsNoCount) {
    {
        CRecorderSock reserved(u"sOcKsOcK");
        EXPECT_EQ(reserved.id, 0);
        EXPECT_TRUE(reserved.name.IsEmpty());
        // A reserved object alone must not load the bus, so opening it adds nothing to the count
        // of open components.
        EXPECT_FALSE(IsBusLoaded());
    }
    auto reserved = std::make_unique<CRecorderSock>(u"SockSock");
    {
        CRecorderSock component(u"Component");
        EXPECT_TRUE(IsBusLoaded());
    }
    EXPECT_FALSE(IsBusLoaded()); // the reserved object did not keep the bus loaded

    CRecorderSock component(u"Component");
    // The reserved object is destroyed only after a real component is open, so a count it wrongly
    // took away would show here as an unloaded bus.
    reserved.reset();
    EXPECT_TRUE(IsBusLoaded()); // nor does its destruction take a count away from the others
    // Serving and sending check that the bus still works, not only that it reports itself loaded.
    EXPECT_TRUE(component.Serve(u"KWStillThere"));
    EXPECT_EQ(Send(&component, u"KWStillThere", u""), 0);
}

TEST(BusComponents, LastComponentUnloadsTheBusAndTheNextLoadsItAgain) {
    {
        CRecorderSock component(u"Once");
        ASSERT_TRUE(IsBusLoaded());
        ASSERT_TRUE(RegisterCommand(&component, u"KWOld", nullptr, &NoOp, 1, u"Test"));
    }
    EXPECT_FALSE(IsBusLoaded());
    CRecorderSock again(u"Again");
    EXPECT_TRUE(IsBusLoaded());
    EXPECT_GT(again.id, 0);
    // KWOld was registered before the bus unloaded; the reloaded bus must not know it, so
    // registrations go with the unload.
    EXPECT_EQ(Send(&again, u"KWOld", u""), -1);
}

TEST(BusComponents, WithoutTheBusEverythingAnswersMinusOne) {
    // A path that cannot exist makes LoadBus fail, so every call below runs without a bus.
    SetBusLibraryPath("/nonexistent/KWLink.so");
    EXPECT_FALSE(LoadBus());
    CRecorderSock component(u"Alone");
    EXPECT_EQ(component.id, 0);
    EXPECT_FALSE(component.Serve(u"KWAnything"));
    EXPECT_FALSE(OfferNotification(&component, u"KWNotifyAnything", nullptr, 0, u"KWMain"));
    EXPECT_EQ(Send(&component, u"KWAnything", u""), -1);
    EXPECT_EQ(Post(&component, u"KWAnything", u""), -1);
    // The result starts non-empty so the test can see that a failed SendForResult clears it
    // instead of leaving the old text.
    CKWStr result(u"old");
    EXPECT_EQ(SendForResult(&component, u"KWAnything", u"", &result), -1);
    EXPECT_TRUE(result.IsEmpty());
    // Clears the path set above so the tests after this one load the bus again.
    SetBusLibraryPath(nullptr);
}

// Fields are name, address as lowercase hex with "0x" (0xC0000064u gives "0xc0000064"), mode,
// group and help; a null group or help leaves its field empty. Help goes last and is kept raw,
// commas and line break included.
TEST(BusComponents, RegistrationTextHasFiveFieldsWithHelpLast) {
    EXPECT_EQ(CommandRegistrationText(u"KWFoo", nullptr, 0x7f12ab34cd56u, 1, u"KWMain").Text(),
              u"KWFoo,0x7f12ab34cd56,1,KWMain,");
    EXPECT_EQ(CommandRegistrationText(u"KWBar", u"KWBar a,b\n=> c", 0xC0000064u, 2, nullptr).Text(),
              u"KWBar,0xc0000064,2,,KWBar a,b\n=> c");
}

TEST(BusComponents, RegistrationIsRefusedForBadHandlersAndForeignNames) {
    CRecorderSock owner(u"Owner"), intruder(u"Intruder");
    EXPECT_TRUE(RegisterCommand(&owner, u"KWMine", nullptr, &NoOp, 1, u"Test"));
    // The owner may register its name again in another letter case; the intruder's "kwmine" is
    // refused, so names compare without regard to case and stay with their holder.
    EXPECT_TRUE(RegisterCommand(&owner, u"KWMINE", u"again", &NoOp, 1, u"Test")); // its owner may replace it
    EXPECT_FALSE(RegisterCommand(&intruder, u"kwmine", nullptr, &NoOp, 1, u"Test"));
    EXPECT_FALSE(RegisterCommand(&intruder, u"KWOpenSock", nullptr, &NoOp, 1, u"Test"));
    EXPECT_FALSE(RegisterCommand(&owner, nullptr, nullptr, &NoOp, 1, u"Test"));
    EXPECT_FALSE(RegisterCommand(&owner, u"KWNull", nullptr, KWCmdHandler(nullptr), 1, u"Test"));
    // Through the raw command line a registration at an address with no code answers 0, not the 1
    // of a success, and the command stays unreachable.
    EXPECT_EQ(Send(&owner, u"KWRegSvcCmd", u"KWWild,0x10,1,Test,"), 0); // no code at that address
    EXPECT_EQ(Send(&owner, u"KWWild", u""), -1);
    // Registration needs a component: a null one is refused even for a numbered command.
    EXPECT_FALSE(RegisterCommand(nullptr, u"KWNumberedAnonymous", nullptr, 0xC0000010u, 1, u"Test"));
}

// A command number names one command. A second registration under it, by another component or by the
// holder under another name, is refused with -10 and told to the command log, and the holder keeps it;
// the holder may register its own name again.
TEST(BusComponents, ASecondRegistrationOfACommandNumberIsRefusedAndLogged) {
    CRecorderSock log(u"Log"), first(u"First"), second(u"Second");
    // The log component serves KWAddCmdLog, so refusals told to the command log land in its
    // records.
    ASSERT_TRUE(log.Serve(u"KWAddCmdLog"));
    // A registration sent as a raw command line answers 1 when taken.
    ASSERT_EQ(Send(&first, u"KWRegSvcCmd", u"KWFirst,0xc0000a00,1,Test,first"), 1);
    const std::u16string clash = u" its command number 0xc0000a00 is held by KWFirst of First";
    const struct {
        CRecorderSock* sender;
        const char16_t* registration;
        int32_t answer;
        std::u16string logLine; // empty: none
    } cases[] = {
        {&second, u"KWSecond,0xc0000a00,1,Test,second", -10, u"KWRegSvcCmd refused KWSecond of Second:" + clash},
        {&first, u"KWOther,0xc0000a00,1,Test,other", -10, u"KWRegSvcCmd refused KWOther of First:" + clash},
        {&first, u"KWFIRST,0xc0000a00,1,Test,first again", 1, u""},
        {&second, u"KWSecond,0xc0000a01,1,Test,second", 1, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.registration, c.registration + std::char_traits<char16_t>::length(c.registration)));
        // Records are cleared before each case so each case sees only the log line its own
        // registration caused.
        log.records.clear();
        EXPECT_EQ(Send(c.sender, u"KWRegSvcCmd", c.registration), c.answer);
        if (c.logLine.empty()) {
            EXPECT_TRUE(log.records.empty());
        } else {
            ASSERT_EQ(log.records.size(), 1u);
            EXPECT_EQ(log.records[0].arguments, c.logLine);
        }
    }
    CKWStr help;
    // KWOther was refused, so asking for its help fails with -10 as for any unknown name.
    EXPECT_EQ(SendForResult(&first, u"KWListCmd", u"/Help,KWOther", &help), -10);
    ASSERT_EQ(SendForResult(&first, u"KWListCmd", u"/Help,KWFirst", &help), 0);
    // The holder's registration of its own name again replaced the help text.
    EXPECT_EQ(help.Text(), u"first again");
    ASSERT_EQ(SendForResult(&first, u"KWListCmd", u"/Help,KWSecond", &help), 0);
    EXPECT_EQ(help.Text(), u"second") << "KWSecond is registered under its own number";
}

// No KW_BUS_CALLABLE here: this function is the case of code its module does not export.
int32_t KeptToItself(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return 0; }

// Registrations are command lines that any macro or remote line can send: the bus takes an address
// only where an exported function begins, for handlers and for the scheduler alike.
TEST(BusComponents, OnlyTheStartOfAnExportedFunctionIsTakenAsCode) {
    const struct {
        const char* what;
        uintptr_t address;
        bool taken;
    } cases[] = {
        {"an exported function", uintptr_t(&NoOp), true},
        {"data", uintptr_t(&environ), false},
        {"inside a function", uintptr_t(&NoOp) + 1, false},
        {"a function its module keeps to itself", uintptr_t(&KeptToItself), false},
    };
    CRecorderSock owner(u"Owner");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWStr address;
        address.AppendAddress(reinterpret_cast<const void*>(c.address));
        // A registration taken answers 1, one refused answers 0.
        EXPECT_EQ(Send(&owner, u"KWRegSvcCmd", (u"KWProbe," + address.Text() + u",1,Test,").c_str()),
                  c.taken ? 1 : 0);
        // Setting the post scheduler uses the same test: 0 when the address is taken, -10 when it
        // is not.
        EXPECT_EQ(Send(&owner, u"KWSetPostScheduler", address.c_str()), c.taken ? 0 : -10);
        // Setting the scheduler back to "0" after each case keeps one case's scheduler from
        // carrying into the next.
        Send(&owner, u"KWSetPostScheduler", u"0");
    }
}

TEST(BusComponents, HandlerMayCloseItsOwnComponent) {
    CRecorderSock host(u"Host");
    // Made on the heap because its own handler deletes it; the lambda holds only the raw pointer.
    auto* doomed = new CRecorderSock(u"Doomed");
    ASSERT_TRUE(doomed->Serve(u"KWCloseMe"));
    ASSERT_TRUE(doomed->Subscribe(u"KWNotifyAfter"));
    doomed->OnRequest(u"KWCloseMe", [doomed](const char16_t*, CKWStr& result) {
        delete doomed;
        // The result belongs to the caller, so it can still be written after the component is
        // gone.
        result = u"gone";
        return 7;
    });
    CKWStr result;
    EXPECT_EQ(SendForResult(&host, u"KWCloseMe", u"", &result), 7);
    EXPECT_EQ(result.Text(), u"gone");
    EXPECT_EQ(Send(&host, u"KWCloseMe", u""), -1);
    EXPECT_EQ(Send(&host, u"KWNotifyAfter", u""), -1); // its subscription went with it
    // The host is still open, so closing one component must not unload the bus.
    EXPECT_TRUE(IsBusLoaded());
}

TEST(BusComponents, LastComponentClosingInsideAHandlerUnloadsOnlyAfterTheCall) {
    auto* last = new CRecorderSock(u"Last");
    ASSERT_TRUE(last->Serve(u"KWEnd"));
    last->OnRequest(u"KWEnd", [last](const char16_t*, CKWStr&) {
        delete last;
        return 0;
    });
    // No sender component is used, so the handler's component is the last one open; the call must
    // still return its code normally.
    EXPECT_EQ(SendAnonymous(nullptr, u"KWEnd", u""), 0);
    // The bus unloads only once the call has returned.
    EXPECT_FALSE(IsBusLoaded());
}

TEST(BusComponents, CloseAllSockDetachesEveryComponentAndClosesThem) {
    CRecorderSock host(u"Host"), a(u"A");
    ASSERT_TRUE(a.Serve(u"KWServedByA"));
    ASSERT_TRUE(a.Subscribe(u"KWNotifyAny"));
    EXPECT_EQ(SendAnonymous(&host, u"KWCloseAllSock", u""), 0);
    // Each component is detached once, the sender itself included.
    EXPECT_EQ(host.detachCount, 1);
    EXPECT_EQ(a.detachCount, 1);
    EXPECT_EQ(Send(&host, u"KWServedByA", u""), -1);
    EXPECT_EQ(Send(&host, u"KWNotifyAny", u""), -1);
    EXPECT_TRUE(IsBusLoaded()); // the objects still exist; their destruction unloads the bus
}

TEST(BusComponents, ListCmdListsCommandsByPrefixAndGivesWholeHelp) {
    CRecorderSock host(u"Host");
    ASSERT_TRUE(RegisterCommand(&host, u"KWZeta", u"KWZeta <x>\n=> y", &NoOp, 1, u"KWMain"));
    ASSERT_TRUE(RegisterCommand(&host, u"KWAlpha", u"KWAlpha first line\r\nsecond", &NoOp, 2, u"KWMain"));
    ASSERT_TRUE(RegisterCommand(&host, u"KWBeta", nullptr, &NoOp, 0, u"Other"));
    CKWStr result;
    // The prefix "kwa" matches without regard to case and also finds the bus's own
    // KWAddDLLComponent; each line is name, group, mode and only the first line of help, cut at
    // "\r\n" as well as "\n".
    ASSERT_EQ(SendForResult(&host, u"KWListCmd", u"kwa", &result), 0);
    EXPECT_EQ(result.Text(), u"KWAddDLLComponent\tKWLink\t1\tKWAddDLLComponent <library file>\n"
                             u"KWAlpha\tKWMain\t2\tKWAlpha first line");
    ASSERT_EQ(SendForResult(&host, u"KWListCmd", u"KWB", &result), 0);
    // With no help the fourth field stays empty.
    EXPECT_EQ(result.Text(), u"KWBeta\tOther\t0\t");
    ASSERT_EQ(SendForResult(&host, u"KWListCmd", u"/Help,kwzeta", &result), 0);
    EXPECT_EQ(result.Text(), u"KWZeta <x>\n=> y");
    // Whole help for an unknown name fails with -10.
    EXPECT_EQ(SendForResult(&host, u"KWListCmd", u"/Help,KWNone", &result), -10);
    // An empty prefix lists every command.
    ASSERT_EQ(SendForResult(&host, u"KWListCmd", u"", &result), 0);
    EXPECT_NE(result.Text().find(u"KWZeta\tKWMain\t1\tKWZeta <x>"), std::u16string::npos);
}

} // namespace
