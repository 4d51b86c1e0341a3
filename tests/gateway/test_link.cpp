// Binding, the two links, keep-alive, frame dispatch and reconnects.
#include <chrono>
#include <thread>

#include "gateway_fixture.h"
#include "routines.h"

using namespace gwtest;
using peers::Bytes;
using peers::Frame;
using peers::Port;
using peers::Writer;

namespace {

using Clock = std::chrono::steady_clock;

// Goes into the 40-byte text field of both login bodies, so the expected frames depend on it byte
// for byte.
const char kBanner[] = "DUVESSA V2.00 20030707";

// Builds the whole expected frame. The header takes 102 bytes: kind 1, op 0, 92 bytes of empty
// identity, result 0 and the body length. The body is 20 + 20 + 40 + 2 = 82 bytes, which is the
// length announced.
Bytes ExpectedBind(uint16_t report_flag) {
  Writer w;
  w.U16(1).U16(0).Zeros(92).U16(0).U32(82);
  w.Text("vq_login", 20).Text("secret-pw", 20).Text(kBanner, 40).U16(report_flag);
  return w.bytes();
}

// The fields add up to 4 + 4 + 64 + 2 + 15 + 15 + 4 + 4 = 112 bytes, the length the
// acknowledgement test expects to see again.
Bytes ReportBody(uint32_t job1, uint32_t job2, const std::string& text, uint16_t result) {
  Writer w;
  w.U32(job1).U32(job2).Text(text, 64).U16(result).Text("20240131090000", 15)
      .Text("20240131090130", 15).U32(90).U32(3);
  return w.bytes();
}

// Folds a money query into one number: the service's result when it answered, or the starting -1
// when the call gave up without touching it. The return code and the values are dropped on
// purpose, as callers ask just whether the link carries a query.
int32_t MoneyResult() {
  int32_t v[12], result = -1;
  fn_x_money_status("u", "d", "p", "a", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                    &v[8], &v[9], &v[10], &result);
  return result;
}

// Adds no bind of its own, so that each test can change the configuration or the service's
// behaviour first.
class LinkTest : public GatewayTest {};

// The generation a login was made under is checked under the link's lock: a login from
// before a re-bind (or after unbind) cannot mark the link up.
TEST_F(LinkTest, OnlyALoginOfTheCurrentBindingMarksTheLinkUp) {
  // Going up needs both a set run flag and the current generation. The third case has the right
  // generation but no binding, and the fourth shows that a number ahead of the current one is
  // refused as well.
  struct Case {
    int64_t generation_offset;  // from the current generation
    bool run;
    bool up;
  } cases[] = {{0, true, true}, {-1, true, false}, {0, false, false}, {1, true, false}};
  duvessa::Link& link = duvessa::DataLink();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation_offset);
    duvessa::G().run = c.run;
    uint64_t current = duvessa::G().login_generation.load();
    // The signed offset is converted to unsigned and wraps, so -1 gives the generation just before
    // the current one.
    EXPECT_EQ(link.MarkUpIf(current + c.generation_offset), c.up);
    EXPECT_EQ(link.up(), c.up);
    // Takes the link down again so that the next case can't pass on the state left by this one.
    link.set_down();
    EXPECT_FALSE(link.up());
  }
  duvessa::G().run = false;
}

TEST_F(LinkTest, BindModeLogsInOnBothLinksWithBind) {
  BindBoth();
  auto data = service_.WaitFrame(Port::Data, 0, 1000);
  auto user = service_.WaitFrame(Port::User, 0, 1000);
  ASSERT_TRUE(data && user);
  // Comparing all bytes also covers padding and the empty identity, which single field checks
  // would miss.
  EXPECT_EQ(data->bytes, ExpectedBind(1));
  EXPECT_EQ(user->bytes, ExpectedBind(1));
  std::string log = Log();
  std::string data_port = std::to_string(service_.port(Port::Data));
  std::string user_port = std::to_string(service_.port(Port::User));
  EXPECT_NE(log.find("[BIND] ID[vq_login], PWD[****]\n"), std::string::npos);
  EXPECT_NE(log.find("    FLAG : SUBMIT[1], REPORT[1]\n"), std::string::npos);
  EXPECT_NE(log.find("[DATA_THREAD] THREAD CREATED\n"), std::string::npos);
  EXPECT_NE(log.find("[USER_THREAD] THREAD CREATED\n"), std::string::npos);
  EXPECT_NE(log.find("[DATA_SOCK_OPEN] SERVER QUERY SUCCESS[127.0.0.1:" + data_port + "]\n"),
            std::string::npos);
  EXPECT_NE(log.find("[USER_SOCK_OPEN] SERVER QUERY SUCCESS[127.0.0.1:" + user_port + "]\n"),
            std::string::npos);
  // The password does travel in the frame, as the comparison above shows, but must not reach the
  // log.
  EXPECT_EQ(log.find("secret-pw"), std::string::npos);
}

TEST_F(LinkTest, LoginModeUsesTheDataLinkOnlyAndNoReports) {
  int32_t out = -1;
  ASSERT_EQ(fn_x_bind(1, "vq_login", "secret-pw", "velquen.kr", 1, SubmitCallback, 1,
                      ReportCallback, &out),
            1);
  EXPECT_EQ(out, 0);
  auto login = service_.WaitFrame(Port::Data, 2, 1000);
  ASSERT_TRUE(login);
  Writer w;
  // Login mode uses op 2 and adds the 32-byte domain, so the body is 20 + 20 + 32 + 40 + 2 = 114
  // bytes. The report flag is 0 although the bind call asked for reports with 1.
  w.U16(1).U16(2).Zeros(92).U16(0).U32(114);
  w.Text("vq_login", 20).Text("secret-pw", 20).Text("velquen.kr", 32).Text(kBanner, 40).U16(0);
  EXPECT_EQ(login->bytes, w.bytes());
  EXPECT_EQ(service_.Connections(Port::User), 0);
  int32_t result = -1;
  // User requests need the user link, which this mode doesn't open, so the call gives 2.
  EXPECT_EQ(fn_x_user_add("u", "d", "p", "a", 1, "n", "pw", "1", "2", "3", &result), 2);
  // A report is acknowledged but not passed on, and not logged.
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 17, {"u"}, 0, ReportBody(5, 6, "t", 0))));
  auto ack = service_.WaitFrame(Port::Data, 17, 1000);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->kind(), 2);
  // An absent callback can't be waited for. The acknowledgement shows that the report was read,
  // and the pause gives a wrong callback time to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(Recorded().Report().empty());
  EXPECT_EQ(Log().find("[REPORT]"), std::string::npos);
}

TEST_F(LinkTest, ReportFlagOtherThanOneAsksForNoReports) {
  // The report flag here is 2. It is sent as 0, not passed through, and the report that follows is
  // still acknowledged.
  ASSERT_EQ(Bind(0, 1, 2), 1);
  auto bind = service_.WaitFrame(Port::Data, 0, 1000);
  ASSERT_TRUE(bind);
  EXPECT_EQ(bind->bytes, ExpectedBind(0));
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 17, {"u"}, 0, ReportBody(5, 6, "t", 0))));
  ASSERT_TRUE(service_.WaitFrame(Port::Data, 17, 1000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(Recorded().Report().empty());
}

TEST_F(LinkTest, ARefusedLoginKeepsTheLinkDown) {
  service_.SetLoginResult(7);
  EXPECT_EQ(Bind(0), 2);
  // Two or more failure lines show that the login is tried again after a refusal.
  EXPECT_GE(Count(Log(), "[DATA_SOCK_OPEN] SERVER QUERY FAIL[127.0.0.1:"), 2u);
  EXPECT_EQ(MoneyResult(), -1);  // not answered: the link is down
  // The query was stopped before sending, not sent and left unanswered.
  EXPECT_TRUE(service_.FramesWithOp(Port::Data, 3).empty());
}

TEST_F(LinkTest, AServiceThatNeverAnswersTheLoginCountsAsAccepted) {
  // The service takes the login frame but stays quiet. Unlike a refusal, silence lets the bind
  // succeed and marks the link up.
  service_.SetLoginSilent(true);
  EXPECT_EQ(Bind(0), 1);
  EXPECT_TRUE(duvessa::DataLink().up());
}

TEST_F(LinkTest, AnAbsentServiceGivesTwoAndIsRetried) {
  {
    // Yields a port on which nothing listens once the block closes, so every connect attempt to it
    // fails.
    peers::Listener gone([](int) {});
    xroshot_["x_data_port"] = std::to_string(gone.port());
  }
  Reconfigure();
  EXPECT_EQ(Bind(1), 2);
  EXPECT_GE(Count(Log(), "[DATA_SOCK_OPEN] SERVER QUERY FAIL[127.0.0.1:"), 1u);
  int32_t out = -1;
  EXPECT_EQ(fn_x_job_status("u", "d", "p", "a", 1, "20240101", 1, &out), 2);
  // A request refused for want of a link leaves its output untouched.
  EXPECT_EQ(out, -1);
}

TEST_F(LinkTest, KeepAliveGoesOutOnceAfterTheIdleTime) {
  waits_["keepalive_ms"] = "400";
  // The log line checked at the end reports 30 seconds for this 5, while the timing in this test
  // follows keepalive_ms.
  xroshot_["x_link_interval"] = "5";
  Reconfigure();
  // An answer from the service would be traffic as well and could shift the idle time being
  // measured.
  service_.SetSilent(1, true);  // no LINK_ACK: no traffic at all
  ASSERT_EQ(Bind(1), 1);
  auto login = service_.WaitFrame(Port::Data, 2, 100);
  auto link = service_.WaitFrame(Port::Data, 1, 1500);
  ASSERT_TRUE(login && link);
  auto at = link->at - login->at;  // the link came up right after the login
  EXPECT_GT(at, std::chrono::milliseconds(400));
  // The upper bound comes to 630 ms, which is 230 ms of slack over the idle time.
  EXPECT_LE(at, std::chrono::milliseconds(400 + 2 * 40 + 150));
  Writer w;
  // A keep-alive is a bare header: op 1, no identity and a body length of 0.
  w.U16(1).U16(1).Zeros(92).U16(0).U32(0);
  EXPECT_EQ(link->bytes, w.bytes());
  // Sleeps until 650 ms after the login. That is past the first keep-alive but before a second
  // could be due, since another 400 ms of idle time after the first would end beyond 800 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(650) - (Clock::now() - login->at));
  EXPECT_EQ(service_.FramesWithOp(Port::Data, 1).size(), 1u);
  EXPECT_NE(Log().find("XROSHOT LINK INTERVAL[30 SECS]"), std::string::npos);
}

TEST_F(LinkTest, LinkAckIsLoggedOnTheDataLink) {
  waits_["keepalive_ms"] = "100";
  Reconfigure();
  ASSERT_EQ(Bind(1), 1);
  // Here the service does answer op 1, and the log line is the visible trace of that answer.
  ASSERT_TRUE(Eventually([&] { return Log().find("[DATA_THREAD] LINK_ACK\n") != std::string::npos; },
                         2000));
}

TEST_F(LinkTest, UnbindWakesABlockedReaderAndStopsEverything) {
  BindBoth();
  auto start = Clock::now();
  EXPECT_EQ(Unbind(), 1);
  // The readers sit waiting for data that doesn't come, so unbind has to wake them; the bound
  // catches one that is left to wait.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_FALSE(duvessa::DataLink().up());
  EXPECT_FALSE(duvessa::UserLink().up());
  EXPECT_EQ(MoneyResult(), -1);
  std::string log = Log();
  EXPECT_NE(log.find("[UNBIND] ID[vq_login], PWD[****]\n"), std::string::npos);
  EXPECT_NE(log.find("[DATA_THREAD] THREAD TERMINATED\n"), std::string::npos);
  EXPECT_NE(log.find("[USER_THREAD] THREAD TERMINATED\n"), std::string::npos);
  // Binding again brings both links up once more, one connection each.
  BindBoth();
  // The counts run over the life of the service: one connection from the first bind and one from
  // the second.
  EXPECT_EQ(service_.Connections(Port::Data), 2);
  EXPECT_EQ(service_.Connections(Port::User), 2);
}

TEST_F(LinkTest, UnbindWithTheLinksDownReturnsQuickly) {
  auto start = Clock::now();
  EXPECT_EQ(Unbind(), 1);
  // With no link up there is nothing to wait for, so the bound is much tighter than for an unbind
  // of live links.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(LinkTest, BindingAgainLogsInAgainWithOneConnectorPerLink) {
  ASSERT_EQ(Bind(0), 1);
  int32_t out;
  ASSERT_EQ(fn_x_bind(0, "second", "pw2", "velquen.kr", 1, SubmitCallback, 1, ReportCallback, &out),
            1);
  // The last argument asks for the second op 0 frame, as the first belongs to the earlier bind.
  auto second = service_.WaitFrame(Port::Data, 0, 1000, 2);
  ASSERT_TRUE(second);
  // Offset 102 is the first byte after the header, where the 20-byte login name starts.
  EXPECT_EQ(second->Text(102, 20), "second");
  // Gives a surplus connector time to log in as well, which would raise the counts below to three.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(service_.FramesWithOp(Port::Data, 0).size(), 2u);
  EXPECT_EQ(service_.Connections(Port::Data), 2);
}

TEST_F(LinkTest, BindingRightAfterUnbindKeepsTheConnectorThatStillRuns) {
  {
    peers::Listener gone([](int) {});
    xroshot_["x_data_port"] = std::to_string(gone.port());
  }
  // A long pause between attempts keeps the connector busy across the unbind and the second bind,
  // which is the overlap being tested.
  waits_["connect_pause_ms"] = "300";
  Reconfigure();
  EXPECT_EQ(Bind(1), 2);  // the connector is inside its connect attempts
  EXPECT_EQ(Unbind(), 1);
  xroshot_["x_data_port"] = std::to_string(service_.port(Port::Data));
  Reconfigure();
  // The result is not checked, because the connector may still be in its pause when the call
  // returns; the wait below decides.
  Bind(1);
  ASSERT_TRUE(Eventually([] { return duvessa::DataLink().up(); }, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(service_.Connections(Port::Data), 1);
  EXPECT_EQ(service_.FramesWithOp(Port::Data, 2).size(), 1u);
  // One creation line for two binds shows that the running thread was kept. A second thread would
  // also have made a second connection and login.
  EXPECT_EQ(Count(Log(), "[DATA_THREAD] THREAD CREATED"), 1u);
}

TEST_F(LinkTest, ASplitReplyIsReadWhole) {
  // The reply arrives in pieces, so one read doesn't yield the whole frame and the reader has to
  // collect until header and body are complete.
  service_.SetSplitReplies(true, 60);
  Writer body;
  // The body has 2 + 2 + 2 + 4 + 4 + 6 x 2 = 26 bytes. The outputs checked below come from its
  // start, middle and end, so a lost or shifted piece shows up.
  body.Raw("12").Raw("34").U16(2).U32(150000).U32(2000).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6);
  service_.SetReply(3, 0, body.bytes());
  ASSERT_EQ(Bind(1), 1);
  int32_t v[12] = {};
  int32_t result = -1;
  ASSERT_EQ(fn_x_money_status("u", "d", "p", "a", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                              &v[7], &v[8], &v[9], &v[10], &result),
            1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(v[0], 12);
  EXPECT_EQ(v[3], 150000);
  EXPECT_EQ(v[10], 6);
}

TEST_F(LinkTest, ADroppedLinkComesBack) {
  ASSERT_EQ(Bind(1), 1);
  service_.Drop(Port::Data);
  ASSERT_TRUE(service_.WaitFrame(Port::Data, 2, 4000, 2));
  // The service can see the login frame before the client has handled the answer, so the link
  // state needs a wait of its own.
  ASSERT_TRUE(Eventually([] { return duvessa::DataLink().up(); }, 2000));
  EXPECT_EQ(MoneyResult(), 0);
  EXPECT_EQ(Count(Log(), "[DATA_SOCK_OPEN] SERVER QUERY SUCCESS"), 2u);
}

TEST_F(LinkTest, AReportIsAcknowledgedAndPassedOn) {
  ASSERT_EQ(Bind(0), 1);
  peers::Identity id{"vq_user", "velquen.kr", "0212345678", "10.0.0.1"};
  // The text is converted to the wire encoding here, while the callback and the log are expected
  // to show it in the source's encoding again.
  Bytes report = peers::MakeFrame(1, 17, id, 0, ReportBody(77, 88, duvessa::ToWire("팩스 완료"), 2));
  ASSERT_TRUE(service_.Send(Port::Data, report));
  auto ack = service_.WaitFrame(Port::Data, 17, 1000);
  ASSERT_TRUE(ack);
  // The acknowledgement is the report's own header sent back without its body, hence 102 bytes
  // that still announce 112.
  Bytes expected(report.begin(), report.begin() + 102);
  expected[1] = 2;  // frame_kind 2, result 0, body_length still 112
  EXPECT_EQ(ack->bytes, expected);
  EXPECT_EQ(ack->body_length(), 112u);
  // The acknowledgement may reach the service before the callback has run, so the call is waited
  // for separately.
  ASSERT_TRUE(Eventually([] { return !Recorded().Report().empty(); }, 1000));
  std::vector<std::string> call = {"vq_user", "velquen.kr", "0212345678", "77", "88", "팩스 완료",
                                   "2", "20240131090000", "20240131090130", "90", "3"};
  EXPECT_EQ(Recorded().Report()[0], call);
  std::string log = Log();
  EXPECT_NE(log.find("[REPORT] USER[vq_user:velquen.kr:0212345678], JOB[77:팩스 완료]\n"),
            std::string::npos);
  EXPECT_NE(log.find("    RESULT[2], TIME[20240131090000~20240131090130:90], PAGSE[3]\n"),
            std::string::npos);
}

TEST_F(LinkTest, AReportFollowedByALoginOpIsAckedThenTheLinkIsDropped) {
  ASSERT_EQ(Bind(0), 1);
  Bytes frames = peers::MakeFrame(1, 17, {"u"}, 0, ReportBody(1, 2, "x", 0));
  Bytes login = peers::MakeFrame(1, 2, {"u"}, 0, {});
  // Both frames go out in one send, so the reader must stop exactly at the end of the report and
  // treat the rest as a new frame.
  frames.insert(frames.end(), login.begin(), login.end());
  ASSERT_TRUE(service_.Send(Port::Data, frames));
  ASSERT_TRUE(service_.WaitFrame(Port::Data, 17, 1000));
  ASSERT_TRUE(service_.WaitFrame(Port::Data, 0, 2000, 2));  // logged in again
  EXPECT_NE(Log().find("[DATA_THREAD] UNKNOWN OP_CODE[2]\n"), std::string::npos);
  // Dropping the link doesn't lose or repeat the report that was handled just before.
  EXPECT_EQ(Recorded().Report().size(), 1u);
}

TEST_F(LinkTest, BodiesThatCannotBeReadDropTheLink) {
  // In the first case 10 of 20 bytes arrive before the close, so the body can't be completed. In
  // the second all 5000 bytes are sent, but the announced length alone is too much for the buffer.
  struct Case {
    const char* name;
    uint32_t announced;
    size_t sent;
    bool close;
  } cases[] = {{"short body, then closed", 20, 10, true},
               {"longer than the frame buffer", 5000, 5000, false}};
  ASSERT_EQ(Bind(1), 1);
  // Counts the login frames expected so far: the bind made the first, and each case waits for one
  // more, the second and then the third.
  size_t logins = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After a drop the link needs time to return; a frame sent before that would not meet a
    // working reader.
    ASSERT_TRUE(Eventually([] { return duvessa::DataLink().up(); }, 2000));
    Bytes frame = peers::MakeFrame(1, 3, {"u"}, 0, Bytes(c.sent, 0x41), c.announced);
    ASSERT_TRUE(service_.Send(Port::Data, frame));
    if (c.close) service_.Drop(Port::Data);
    ASSERT_TRUE(service_.WaitFrame(Port::Data, 2, 4000, ++logins));
    EXPECT_NE(Log().find("[DATA_SOCK_OPEN] SOCK BODY READ ERROR[BODY_LEN=" +
                         std::to_string(c.announced) + "]!!!\n"),
              std::string::npos);
  }
}

TEST_F(LinkTest, EachLinkDropsTheOpsItDoesNotHandle) {
  BindBoth();
  // USER_INFO_ACK on the data link is a reply; on the user link it drops the link.
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 51, {"u"}, 0, Bytes(120, 0))));
  ASSERT_TRUE(service_.Send(Port::User, peers::MakeFrame(1, 51, {"u"}, 0, Bytes(120, 0))));
  // A second op 0 on the user port is the sign that this link was dropped and logged in again.
  ASSERT_TRUE(service_.WaitFrame(Port::User, 0, 2000, 2));
  EXPECT_NE(Log().find("[USER_THREAD] UNKNOWN OP_CODE[51]\n"), std::string::npos);
  EXPECT_EQ(Log().find("[DATA_THREAD] UNKNOWN OP_CODE[51]"), std::string::npos);
  // Ignored ops leave the link alone and log nothing; unknown ones drop it.
  size_t dashes = Count(Log(), "--------------------------------------------------------\n");
  // The three frames share one connection and are read in order. When op 99 has dropped the link,
  // 48 and 19 have been handled already, so the missing log lines for them mean something.
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 48, {"u"}, 0, {})));
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 19, {"u"}, 0, {})));
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 99, {"u"}, 0, {})));
  ASSERT_TRUE(service_.WaitFrame(Port::Data, 0, 2000, 2));
  EXPECT_NE(Log().find("[DATA_THREAD] UNKNOWN OP_CODE[99]\n"), std::string::npos);
  EXPECT_EQ(Log().find("UNKNOWN OP_CODE[48]"), std::string::npos);
  EXPECT_EQ(Log().find("UNKNOWN OP_CODE[19]"), std::string::npos);
  // Compared with the count taken before the three frames, so separator lines from earlier drops
  // don't satisfy it.
  EXPECT_GE(Count(Log(), "--------------------------------------------------------\n"), dashes + 1);
}

}  // namespace
