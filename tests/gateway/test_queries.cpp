// Account and user queries on the data link, job status.
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "gateway_fixture.h"
#include "routines.h"

using namespace gwtest;
using peers::Bytes;
using peers::Port;
using peers::Writer;

namespace {

// Holds the outputs of one query. The calls fill 11 of the 12 places, and result is kept apart
// because it tells whether the service accepted the request.
struct Money {
  int32_t v[12];  // bill main, bill sub, pro status, available, reserved, value_1..6
  int32_t result = -1;
  // Starts every value at -1, so a test can tell an output that was set to 0 from one that was not
  // touched.
  Money() { std::fill(std::begin(v), std::end(v), -1); }
};

// Sends the same four identity texts as kId, so frames can be compared with a header built from
// it; a change to one needs the same change to the other.
int32_t MoneyStatus(Money& m) {
  return fn_x_money_status("vq_user", "velquen.kr", "0212345678", "10.0.0.1", &m.v[0], &m.v[1],
                           &m.v[2], &m.v[3], &m.v[4], &m.v[5], &m.v[6], &m.v[7], &m.v[8],
                           &m.v[9], &m.v[10], &m.result);
}

// Builds the reply body shared by the two plain money queries. The last six values are 1 to 6, all
// different, so swapped outputs would be noticed. An empty code becomes a blank two-byte field.
Bytes MoneyBody(const std::string& main, const std::string& sub) {
  Writer w;
  w.Text(main, 2).Text(sub, 2).U16(2).U32(150000).U32(2000);
  for (uint16_t i = 1; i <= 6; ++i) w.U16(i);
  return w.bytes();
}

// Builds the 102-byte request header: 2 + 2 + 20 + 32 + 20 + 20 + 2 + 4. The last number is the
// length of the body that follows, 0 for most queries here.
Bytes Header(uint16_t op, const peers::Identity& id, uint32_t body) {
  Writer w;
  w.U16(1).U16(op).Text(id.user_id, 20).Text(id.domain, 32).Text(id.phone_id, 20)
      .Text(id.access_ip, 20).U16(0).U32(body);
  return w.bytes();
}

const peers::Identity kId{"vq_user", "velquen.kr", "0212345678", "10.0.0.1"};

// Brings up the data link before each test, so the login is the first frame the service records.
class QueryTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    // A fatal failure here makes the test framework skip the test body, so no query runs without a
    // link.
    ASSERT_EQ(Bind(1), 1);
  }
};

TEST_F(QueryTest, MoneyStatusSendsItsHeaderAndFillsTheOutputs) {
  // The reply must be in place before the query, which blocks until it is answered or times out.
  service_.SetReply(3, 0, MoneyBody("12", "34"));
  Money m;
  ASSERT_EQ(MoneyStatus(m), 1);
  auto frame = service_.WaitFrame(Port::Data, 3, 100);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->bytes, Header(3, kId, 0));
  int32_t expected[] = {12, 34, 2, 150000, 2000, 1, 2, 3, 4, 5, 6};
  // The loop stops at 11 because the twelfth place of the array is not passed to the call.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(m.v[i], expected[i]) << i;
  EXPECT_EQ(m.result, 0);
  std::string log = Log();
  EXPECT_NE(log.find("[MONEY] USER[vq_user:velquen.kr:0212345678:10.0.0.1]\n"), std::string::npos);
  EXPECT_NE(log.find("[MONEY_ACK] CODE[12:34], PRO_STAT[2], AVAIL[150000], RESERVED[2000]\n"),
            std::string::npos);
}

TEST_F(QueryTest, MoneyAckWithAnEmptyMainCodeMeansOneAndEleven) {
  // The sub code 77 is discarded along with the empty main code: the pair becomes 1 and 11, not 1
  // and 77.
  service_.SetReply(3, 0, MoneyBody("", "77"));
  Money m;
  ASSERT_EQ(MoneyStatus(m), 1);
  EXPECT_EQ(m.v[0], 1);
  EXPECT_EQ(m.v[1], 11);
}

TEST_F(QueryTest, MoneyAckWithAnErrorResultLeavesEveryValueZero) {
  service_.SetReply(3, 12, MoneyBody("12", "34"));
  Money m;
  // The call returns 1 because an answer came; the refusal is reported in result.
  ASSERT_EQ(MoneyStatus(m), 1);
  EXPECT_EQ(m.result, 12);
  // The reply carried a full body, but its values are not used. They are 0 and not -1, so the
  // outputs were cleared.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(m.v[i], 0) << i;
  EXPECT_NE(Log().find("ERROR : [MONEY_ACK] ERROR_RESULT[12]\n"), std::string::npos);
}

TEST_F(QueryTest, NoReplyTimesOutWithSix) {
  service_.SetSilent(3, true);
  Money m;
  EXPECT_EQ(MoneyStatus(m), 6);
  // A time out leaves result alone, so the return code 6 is what callers have to look at.
  EXPECT_EQ(m.result, -1);
  EXPECT_NE(Log().find("ERROR :     X_MONEY_STATUS RESPONSE TIMEOUT\n"), std::string::npos);
}

TEST_F(QueryTest, ALateReplyDoesNotAnswerTheNextQuery) {
  service_.SetSilent(3, true);
  Money m;
  ASSERT_EQ(MoneyStatus(m), 6);
  // Arrives when no query is waiting, with a result and codes unlike those of the next reply, so a
  // mix-up would show.
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 3, kId, 99, MoneyBody("1", "1"))));
  // Waiting for the log line makes sure that the late reply was handled before the next query
  // starts.
  ASSERT_TRUE(Eventually([&] { return Log().find("ERROR_RESULT[99]") != std::string::npos; }, 1000));
  service_.SetSilent(3, false);
  service_.SetReply(3, 0, MoneyBody("12", "34"));
  ASSERT_EQ(MoneyStatus(m), 1);
  // Had the late reply been kept, these would be 99 and 1.
  EXPECT_EQ(m.result, 0);
  EXPECT_EQ(m.v[0], 12);
}

TEST_F(QueryTest, MoneyStatusExSendsBothCodes) {
  service_.SetReply(4, 0, MoneyBody("05", "06"));
  Money m;
  ASSERT_EQ(fn_x_money_status_ex("vq_user", "velquen.kr", "0212345678", "10.0.0.1", "CODE-A",
                                 "코드", &m.v[0], &m.v[1], &m.v[2], &m.v[3], &m.v[4], &m.v[5],
                                 &m.v[6], &m.v[7], &m.v[8], &m.v[9], &m.v[10], &m.result),
            1);
  auto frame = service_.WaitFrame(Port::Data, 4, 100);
  ASSERT_TRUE(frame);
  // Unlike the plain query this one has a body, two texts of 20 bytes each, so the header
  // announces 40.
  Bytes expected = Header(4, kId, 40);
  Writer body;
  // The second code is compared in its wire form: two syllables of two bytes each, padded to 20.
  body.Text("CODE-A", 20).Text("\xC4\xDA\xB5\xE5", 20);
  expected.insert(expected.end(), body.bytes().begin(), body.bytes().end());
  EXPECT_EQ(frame->bytes, expected);
  // Codes are read as decimal numbers, so the leading zero of "05" is dropped.
  EXPECT_EQ(m.v[0], 5);
  EXPECT_EQ(m.v[1], 6);
}

TEST_F(QueryTest, MoneyStatusProFillsTheDateAndFlags) {
  Writer body;
  body.Text("12", 2).Text("34", 2).U16(1).U32(500).U32(60).Text("20240131", 8).U16(1).U16(25);
  for (uint16_t i = 11; i <= 16; ++i) body.U16(i);
  service_.SetReply(5, 0, body.bytes());
  Money m;
  // The field on the wire has 8 bytes and no end mark; the ninth place is for the closing NUL. The
  // filling of x characters shows that the call really writes it.
  char date[9] = "xxxxxxxx";
  int32_t pay = -1, fee_day = -1;
  ASSERT_EQ(fn_x_money_status_pro("vq_user", "velquen.kr", "0212345678", "10.0.0.1", &m.v[0],
                                  &m.v[1], &m.v[2], &m.v[3], &m.v[4], date, &pay, &fee_day,
                                  &m.v[5], &m.v[6], &m.v[7], &m.v[8], &m.v[9], &m.v[10],
                                  &m.result),
            1);
  EXPECT_EQ(service_.WaitFrame(Port::Data, 5, 100)->bytes, Header(5, kId, 0));
  EXPECT_STREQ(date, "20240131");
  EXPECT_EQ(pay, 1);
  EXPECT_EQ(fee_day, 25);
  EXPECT_EQ(m.v[3], 500);
  EXPECT_EQ(m.v[5], 11);
  EXPECT_EQ(m.v[10], 16);
  EXPECT_NE(Log().find("[MONEY_PRO_ACK] INITDATE[20240131], PRO_PAY_FLAG[1], PRO_FEE_DAY[25]\n"),
            std::string::npos);
}

TEST_F(QueryTest, UserInfoReturnsTheTextsOfTheReply) {
  Writer body;
  body.Text("0212345678", 20).Text(duvessa::ToWire("홍길동"), 40)
      .Text(duvessa::ToWire("가나다라마바사아자차카타파하가나다라마바"), 40)
      .Text("01012345678", 20);
  service_.SetReply(51, 0, body.bytes());
  // Each buffer is its field's size plus one for the closing NUL.
  char phone[21], name[41], nick[41], mobile[21];
  int32_t result = -1;
  ASSERT_EQ(fn_x_user_info("vq_user", "velquen.kr", "0212345678", "10.0.0.1", phone, name, nick,
                           mobile, &result),
            1);
  EXPECT_EQ(service_.WaitFrame(Port::Data, 51, 100)->bytes, Header(51, kId, 0));
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(phone, "0212345678");
  EXPECT_STREQ(name, "홍길동");
  // Twenty syllables fill the 40-byte field; the 41-byte buffer holds what fits whole.
  EXPECT_STREQ(nick, "가나다라마바사아자차카타파");
  EXPECT_STREQ(mobile, "01012345678");

  service_.SetReply(51, 3, body.bytes());
  ASSERT_EQ(fn_x_user_info("vq_user", "velquen.kr", "0212345678", "10.0.0.1", phone, name, nick,
                           mobile, &result),
            1);
  EXPECT_EQ(result, 3);
  // The refusal empties the texts, so the name left by the first call doesn't pass for a new
  // answer, even though the body was the same.
  EXPECT_STREQ(name, "");
  EXPECT_NE(Log().find("[USER_INFO_ACK] FAIL_RESULT[3]\n"), std::string::npos);
}

TEST_F(QueryTest, VoiceInfoReturnsItsFourTexts) {
  service_.SetReply(6, 0, Bytes{'1', '0', '3', '0', 'Y', 'N', '0', '9'});
  // Two characters and a closing NUL for each text, cut in order from the 8 reply bytes.
  char t[4][3];
  int32_t result = -1;
  ASSERT_EQ(fn_x_voice_info("vq_user", "velquen.kr", "0212345678", "10.0.0.1", t[0], t[1], t[2],
                            t[3], &result),
            1);
  EXPECT_EQ(service_.WaitFrame(Port::Data, 6, 100)->bytes, Header(6, kId, 0));
  EXPECT_STREQ(t[0], "10");
  EXPECT_STREQ(t[1], "30");
  EXPECT_STREQ(t[2], "YN");
  EXPECT_STREQ(t[3], "09");
  EXPECT_NE(Log().find("[VOICE_INFO_ACK] LIMIT_TIME[10:30], USER_FLAG[YN], SYSTEM_TIME[09]\n"),
            std::string::npos);
}

TEST_F(QueryTest, JobStatusAnswersFourWithoutAskingTheService) {
  int32_t out = -1;
  EXPECT_EQ(fn_x_job_status("u", "d", "p", "a", 5, "20240131", 7, &out), 1);
  EXPECT_EQ(out, 4);
  out = -1;
  EXPECT_EQ(fn_x_job_detail_status("u", "d", "p", "a", 5, 6, 3, 1, &out), 1);
  EXPECT_EQ(out, 4);
  std::string log = Log();
  EXPECT_NE(log.find("    JOB[5], TRAF_DAY[20240131:7]\n"), std::string::npos);
  EXPECT_NE(log.find("    DATA_TYPE[3], JOB[5:6], TYPE[1]\n"), std::string::npos);
  Unbind();
  // After the unbind the same request gives 2, so the fixed answer 4 still depends on the link
  // being up.
  EXPECT_EQ(fn_x_job_detail_status("u", "d", "p", "a", 5, 6, 3, 1, &out), 2);
  // Only the login reached the service.
  EXPECT_EQ(service_.Frames(Port::Data).size(), 1u);
}

TEST_F(QueryTest, AnIdentityLongerThanItsFieldIsRefused) {
  Money m;
  // One byte more than the 20-byte field. The request is refused as a whole and not cut to fit.
  EXPECT_EQ(fn_x_money_status(std::string(21, 'u').c_str(), "d", "p", "a", &m.v[0], &m.v[1],
                              &m.v[2], &m.v[3], &m.v[4], &m.v[5], &m.v[6], &m.v[7], &m.v[8],
                              &m.v[9], &m.v[10], &m.result),
            3);
  // 11 Hangul syllables are 22 bytes on the wire.
  EXPECT_EQ(fn_x_money_status("u", "d", "가나다라마바사아자차카", "a", &m.v[0], &m.v[1], &m.v[2],
                              &m.v[3], &m.v[4], &m.v[5], &m.v[6], &m.v[7], &m.v[8], &m.v[9],
                              &m.v[10], &m.result),
            3);
  // Both calls were stopped before anything was sent, so the 3 comes from the length check here
  // and not from a failed send.
  EXPECT_TRUE(service_.FramesWithOp(Port::Data, 3).empty());
  EXPECT_NE(Log().find("X_MONEY_STATUS : USER_ID LONGER THAN 20 BYTES"), std::string::npos);
}

// Leaves out the bind that QueryTest makes, so the links are down when a test starts.
class UnboundQueryTest : public GatewayTest {};

TEST_F(UnboundQueryTest, EveryRequestNeedsItsLink) {
  Money m;
  EXPECT_EQ(MoneyStatus(m), 2);
  // The request is turned away before its outputs are touched.
  EXPECT_EQ(m.result, -1);
  int32_t out = -1;
  EXPECT_EQ(fn_x_job_status("u", "d", "p", "a", 1, "", 0, &out), 2);
  EXPECT_EQ(fn_x_submit(1, "u", "d", "p", "a", 1, "s", "t", "c", 1, "a:1", "x", 0, ""), 2);
  EXPECT_EQ(fn_x_user_delete("u", "d", "p", "a", &out), 2);
  // A request without a link doesn't try to open one.
  EXPECT_EQ(service_.Connections(Port::Data), 0);
}

TEST_F(UnboundQueryTest, ARequestThatCannotBeSentGivesThree) {
  int pair[2];
  // Stands in for a connection to the service: the link gets one end as its socket and is marked
  // up by hand, without a login.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  duvessa::DataLink().Install(std::make_shared<duvessa::Socket>(pair[0]));
  duvessa::DataLink().MarkUp();
  // Closing the other end before the query makes the send itself fail, which separates 3 from the
  // 2 of a link that is down.
  close(pair[1]);
  Money m;
  EXPECT_EQ(MoneyStatus(m), 3);
  EXPECT_NE(Log().find("ERROR :     X_MONEY_STATUS : SEND FAIL TO XROSHOT\n"), std::string::npos);
}

}  // namespace
