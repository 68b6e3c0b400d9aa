// Delivery through the bus: function handlers, numbered commands, notifications, result texts,
// nesting, posting and failures.
#include "support/RecorderSock.h"

#include "core/KWBusClient.h"
#include "core/KWFunctionAddress.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Fields start at -99 so a field the handler never set differs from real values such as 0.
struct HandlerCall {
    int32_t mode = -99;
    std::u16string arguments;
    int32_t projectId = -99;
    int32_t requesterKey = -99;
};
// Handlers are plain functions with no context of their own, so what they see and give goes
// through these globals.
HandlerCall g_lastCall;
std::u16string g_resultToGive;
int g_schedulerCalls = 0;

} // namespace

// The functions handed to the bus: exported, as it calls no other.
KW_BUS_CALLABLE int32_t RecordingHandler(int32_t mode, const char16_t* arguments, CKWStr& result,
                                         int32_t projectId, int32_t requesterKey) {
    // Keeps every argument so the test can check them after the send returns; the code 3 shows the
    // answer is the handler's own.
    g_lastCall = HandlerCall{mode, arguments, projectId, requesterKey};
    result = u"done";
    return 3;
}

KW_BUS_CALLABLE int32_t ThrowingHandler(int32_t, const char16_t*, CKWStr& result, int32_t, int32_t) {
    // The result is set before the throw so the test can see that a failed request leaves no
    // partial result.
    result = u"partial";
    throw std::runtime_error("handler failure");
}

KW_BUS_CALLABLE int32_t GivingHandler(int32_t, const char16_t*, CKWStr& result, int32_t, int32_t) {
    result = g_resultToGive;
    return 0;
}

KW_BUS_CALLABLE void CountingScheduler() { ++g_schedulerCalls; }

namespace {

class BusDelivery : public testing::Test {
protected:
    // The journal is shared by every recorder, so it is cleared before each test; the host is
    // opened anew for each.
    void SetUp() override { CRecorderSock::Journal().clear(); }
    CRecorderSock host{u"Host"};
};

TEST_F(BusDelivery, FunctionHandlerGetsArgumentsProjectAndRequesterKey) {
    CRecorderSock other(u"Other");
    // Registered in upper case, then sent in mixed and lower case below: names match without
    // regard to case.
    ASSERT_TRUE(RegisterCommand(&host, u"KWADDCMDLOG", u"help", &RecordingHandler, 1, u"KWMain"));
    CKWStr result;
    // The last argument, 5, arrives as the project id, and the requester key is the sender's id.
    EXPECT_EQ(SendForResult(&other, u"KWAddCmdLog", u"a, b", &result, 5), 3);
    EXPECT_EQ(result.Text(), u"done");
    EXPECT_EQ(g_lastCall.mode, 1);
    EXPECT_EQ(g_lastCall.arguments, u"a, b");
    EXPECT_EQ(g_lastCall.projectId, 5);
    EXPECT_EQ(g_lastCall.requesterKey, other.id);

    // An anonymous send gives requester key 0, and null arguments arrive as empty text.
    EXPECT_EQ(SendAnonymous(&other, u"kwaddcmdlog", nullptr), 3);
    EXPECT_EQ(g_lastCall.requesterKey, 0);
    EXPECT_EQ(g_lastCall.arguments, u"");
    EXPECT_NE(other.id, 0); // restored after the anonymous send
}

class CNumberSock : public CKWSock {
public:
    CNumberSock() : CKWSock(u"Numbers") {}
    void Attach() override {}
    void Detach() override {}
    // Keeps the number it got and gives its arguments back as the result.
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) override {
        received = number;
        result = arguments;
        return 0;
    }
    int32_t received = -1;
};

TEST_F(BusDelivery, NumberedCommandArrivesAtReceiveAsItsOffset) {
    CNumberSock numbers;
    ASSERT_TRUE(RegisterCommand(&numbers, u"KWNumbered", nullptr, 0xC0000064u, 1, u"KWMain"));
    EXPECT_EQ(Send(&host, u"KWNumbered", u""), 0);
    // Receive gets the offset within the numbered range: 0xC0000064 minus 0xC0000000 is 0x64, that
    // is 100.
    EXPECT_EQ(numbers.received, 100);
    numbers.received = -1;
    EXPECT_EQ(SendNumber(&host, 0xC0000064u, u"Bld_srcfile"), 0);
    EXPECT_EQ(numbers.received, 100);
    // 0xC0000065 was never registered, so the send fails.
    EXPECT_EQ(SendNumber(&host, 0xC0000065u, u""), -1);
}

TEST_F(BusDelivery, RequestsNobodyServesFail) {
    EXPECT_EQ(Send(&host, u"KWNoSuchCommand", u""), -1);
    // A null or empty command name fails like an unknown one.
    EXPECT_EQ(Send(&host, nullptr, u""), -1);
    EXPECT_EQ(Send(&host, u"", u""), -1);
    CKWStr result(u"old");
    EXPECT_EQ(SendForResult(&host, u"KWNoSuchCommand", u"", &result), -1);
    EXPECT_TRUE(result.IsEmpty());
}

TEST_F(BusDelivery, ResultTextsOfAnyLengthArriveWhole) {
    ASSERT_TRUE(RegisterCommand(&host, u"KWGive", nullptr, &GivingHandler, 1, u"Test"));
    // Lengths on both sides of 100, plus one of 1 << 20 units; the last unit is '!' so a cut or
    // shifted text differs at its end.
    for (const std::size_t length : {0u, 1u, 99u, 100u, 150u, 1u << 20}) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        g_resultToGive.assign(length, u'r');
        if (length > 0)
            g_resultToGive.back() = u'!';
        CKWStr result;
        ASSERT_EQ(SendForResult(&host, u"KWGive", u"", &result), 0);
        EXPECT_EQ(result.Length(), length);
        EXPECT_TRUE(result.Text() == g_resultToGive);
    }
}

TEST_F(BusDelivery, HandlerThatThrowsFailsOnlyItsRequest) {
    ASSERT_TRUE(RegisterCommand(&host, u"KWThrow", nullptr, &ThrowingHandler, 1, u"Test"));
    ASSERT_TRUE(RegisterCommand(&host, u"KWRecord", nullptr, &RecordingHandler, 1, u"Test"));
    CKWStr result;
    // The throw turns into -1 and an empty result, even though the handler wrote "partial" first.
    EXPECT_EQ(SendForResult(&host, u"KWThrow", u"", &result), -1);
    EXPECT_TRUE(result.IsEmpty());
    // The next request still reaches its handler.
    EXPECT_EQ(Send(&host, u"KWRecord", u"after"), 3);
    EXPECT_EQ(g_lastCall.arguments, u"after");
}

TEST_F(BusDelivery, NestedSendsFiveDeepReturnThroughEveryLevel) {
    const char16_t* levels[] = {u"KWLevel1", u"KWLevel2", u"KWLevel3", u"KWLevel4", u"KWLevel5"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(host.Serve(levels[i]));
        // Each level appends ">n" and passes its text to the next; level 5 answers 5, which comes
        // back through every level: "start" becomes "start>1>2>3>4>5". The loop variable is copied
        // so each lambda keeps its own level.
        host.OnRequest(levels[i], [&, i](const char16_t* arguments, CKWStr& result) {
            result = arguments;
            result += u">";
            result.AppendInt(i + 1);
            if (i == 4)
                return 5;
            CKWStr inner;
            const int32_t code = SendForResult(&host, levels[i + 1], result.c_str(), &inner);
            result = inner;
            return code;
        });
    }
    CKWStr result;
    EXPECT_EQ(SendForResult(&host, u"KWLevel1", u"start", &result), 5);
    EXPECT_EQ(result.Text(), u"start>1>2>3>4>5");
}

TEST_F(BusDelivery, PostedRequestsRunAfterTheCurrentRequestInPostingOrder) {
    CRecorderSock worker(u"Worker");
    for (const char16_t* name : {u"KWOuter", u"KWLater1", u"KWLater2", u"KWLater3"})
        ASSERT_TRUE(worker.Serve(name));
    bool laterRanInside = false;
    worker.OnRequest(u"KWOuter", [&](const char16_t*, CKWStr&) {
        EXPECT_EQ(Post(&host, u"KWLater1", u"1"), 0);
        EXPECT_EQ(Post(&host, u"KWLater2", u"2", 9), 0);
        // If Post ran requests at once, records would already hold more than the outer request
        // here.
        laterRanInside = worker.records.size() > 1;
        return 0;
    });
    // KWLater3 is posted while the queue runs, so it goes after KWLater2.
    worker.OnRequest(u"KWLater1", [&](const char16_t*, CKWStr&) { return Post(&host, u"KWLater3", u"3"); });
    EXPECT_EQ(Send(&host, u"KWOuter", u""), 0);
    EXPECT_FALSE(laterRanInside);
    const std::vector<std::u16string> order = {u"Worker:KWOuter", u"Worker:KWLater1", u"Worker:KWLater2",
                                               u"Worker:KWLater3"};
    EXPECT_EQ(CRecorderSock::Journal(), order);
    ASSERT_EQ(worker.records.size(), 4u);
    // Record 2 is KWLater2: a posted request keeps its project id, 9, and the poster's id as
    // requester key.
    EXPECT_EQ(worker.records[2].projectId, 9);
    EXPECT_EQ(worker.records[2].requesterKey, host.id);
    EXPECT_EQ(Post(&host, u"KWOpenSock", u""), -10); // bound to its sender, so never queued
}

TEST_F(BusDelivery, WithASchedulerPostedRequestsWaitForTheHostsTurn) {
    CKWStr address;
    address.AppendAddress(reinterpret_cast<const void*>(&CountingScheduler));
    // The scheduler is set by address, which must be an exported function.
    ASSERT_EQ(Send(&host, u"KWSetPostScheduler", address.c_str()), 0);
    ASSERT_TRUE(host.Serve(u"KWFirst"));
    ASSERT_TRUE(host.Serve(u"KWSecond"));
    ASSERT_TRUE(host.Serve(u"KWThird"));
    host.OnRequest(u"KWSecond", [&](const char16_t*, CKWStr&) { return Post(&host, u"KWThird", u""); });

    EXPECT_EQ(Post(&host, u"KWFirst", u""), 0);
    EXPECT_EQ(Post(&host, u"KWSecond", u""), 0);
    EXPECT_EQ(g_schedulerCalls, 1); // once, when the queue became non-empty
    EXPECT_TRUE(host.records.empty());

    // One turn runs only what was queued before it: KWThird, posted by KWSecond, waits for the
    // next turn.
    EXPECT_EQ(Send(&host, u"KWRunPosted", u""), 0);
    EXPECT_EQ(CRecorderSock::Journal(), (std::vector<std::u16string>{u"Host:KWFirst", u"Host:KWSecond"}));
    EXPECT_EQ(g_schedulerCalls, 2); // the request posted during the turn asked for another
    EXPECT_EQ(Send(&host, u"KWRunPosted", u""), 0);
    EXPECT_EQ(host.records.size(), 3u);

    EXPECT_EQ(Send(&host, u"KWSetPostScheduler", u"0x1"), -10); // no code there
}

TEST_F(BusDelivery, NotificationReachesSubscribersInOrderAndAnswersTheGreatestCode) {
    CRecorderSock a(u"A"), b(u"B"), c(u"C");
    // With an offer but no subscriber, a send answers 0.
    ASSERT_TRUE(OfferNotification(&host, u"KWNotifyThing", u"KWNotifyThing <args>", 0, u"KWMain"));
    EXPECT_EQ(Send(&host, u"KWNotifyThing", u"x"), 0); // offered, nobody subscribed
    ASSERT_TRUE(b.Subscribe(u"KWNotifyThing", -1));
    ASSERT_TRUE(a.Subscribe(u"KWNotifyThing", 2));
    ASSERT_TRUE(c.Subscribe(u"KWNotifyThing", 0));

    // With codes -1, 2 and 0 the send answers 2, the greatest; subscribers are called in
    // subscription order, B, A, C.
    EXPECT_EQ(Send(&host, u"KWNOTIFYTHING", u"p,1,2", 4), 2);
    EXPECT_EQ(CRecorderSock::Journal(),
              (std::vector<std::u16string>{u"B:KWNotifyThing", u"A:KWNotifyThing", u"C:KWNotifyThing"}));
    ASSERT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.records[0].arguments, u"p,1,2");
    EXPECT_EQ(c.records[0].projectId, 4);

    b.Answer(u"KWNotifyThing", -3);
    a.Answer(u"KWNotifyThing", -1);
    c.Answer(u"KWNotifyThing", -2);
    // After the answers are set to -3, -1 and -2, the greatest is -1.
    EXPECT_EQ(Send(&host, u"KWNotifyThing", u""), -1);
}

TEST_F(BusDelivery, SubscriberClosedDuringFanOutIsNotCalled) {
    CRecorderSock first(u"First");
    auto second = std::make_unique<CRecorderSock>(u"Second");
    ASSERT_TRUE(first.Subscribe(u"KWNotifyClose"));
    ASSERT_TRUE(second->Subscribe(u"KWNotifyClose"));
    first.OnRequest(u"KWNotifyClose", [&](const char16_t*, CKWStr&) {
        // The second subscriber is destroyed during the fan-out, so the journal must hold only
        // First.
        second.reset();
        return 0;
    });
    EXPECT_EQ(Send(&host, u"KWNotifyClose", u""), 0);
    EXPECT_EQ(CRecorderSock::Journal(), (std::vector<std::u16string>{u"First:KWNotifyClose"}));
}

TEST_F(BusDelivery, SubscriptionNeedsANumberInRange) {
    EXPECT_TRUE(SubscribeNotification(&host, u"KWNotifyA", 5));
    EXPECT_TRUE(SubscribeNotification(&host, u"KWNotifyB", 0xC0000005u));
    EXPECT_TRUE(SubscribeNotification(&host, u"KWNotifyC", 0x3FFFFFFEu));
    // 0x3FFFFFFE is taken and 0x3FFFFFFF refused; 0xC0000005 is taken as well.
    EXPECT_FALSE(SubscribeNotification(&host, u"KWNotifyD", 0x3FFFFFFFu));
    EXPECT_FALSE(SubscribeNotification(&host, nullptr, 5));
    CKWStr tooBig(u"KWNotifyE,0xffffffff");
    // The raw command with 0xffffffff must not answer 0.
    EXPECT_NE(Send(&host, u"KWRegNotificationNum", tooBig.c_str()), 0);
}

} // namespace
