// User-management requests on the user link.
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "gateway_fixture.h"
#include "routines.h"

using namespace gwtest;
using duvessa::ToWire;
using peers::Bytes;
using peers::Port;
using peers::Writer;

namespace {

// Calls the fn_x_user_ functions and checks the return code, the number written to the
// out-parameter and the exact bytes that reached the fixture's service on the user port. Expected
// bytes are rebuilt with a Writer and wrapped by Frame, so the order and widths in each Writer
// chain spell out the body layout. UserTest binds both links before each test, while
// UnboundUserTest leaves that to the test body, which needs a missing or broken user link. kId has
// to match the four identity arguments of each call whose frame is compared.
const peers::Identity kId{"vq_admin", "velquen.kr", "0212345678", "10.0.0.1"};

// Calls made with other identities, such as "u" and "d", can't be compared with this; those tests
// count frames instead.
Bytes Frame(uint16_t op, const Writer& body) { return peers::MakeFrame(1, op, kId, 0, body.bytes()); }

class UserTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    // Binding already puts a login frame on the user port, so a count over all its frames starts
    // at one.
    BindBoth();
  }
};

TEST_F(UserTest, UserAddSendsOnlyTheDigitsOfItsNumbers) {
  // The scripted 4 comes back through result, while the return value 1 only tells that the
  // exchange succeeded.
  service_.SetReply(48, 4, {});
  int32_t result = -1;
  ASSERT_EQ(fn_x_user_add("vq_admin", "velquen.kr", "0212345678", "10.0.0.1", 3, "김철수",
                          "userSECRET", "12-34", "010-1234-5678", "880101-1234567", &result),
            1);
  EXPECT_EQ(result, 4);
  auto frame = service_.WaitFrame(Port::User, 48, 100);
  ASSERT_TRUE(frame);
  Writer w;
  // Dashes are gone before the fields are written: "12-34" travels as "1234". The name is compared
  // in its ToWire form.
  w.U16(3).Text(ToWire("김철수"), 32).Text("userSECRET", 20).Text("1234", 10)
      .Text("01012345678", 20).Text("8801011234567", 20);
  EXPECT_EQ(frame->bytes, Frame(48, w));
  std::string log = Log();
  // Unlike the frame, the log keeps the dashes and the name as passed, and masks the password and
  // the number after it.
  EXPECT_NE(log.find("    NAME[김철수], PWD[****:****], MOBILE[010-1234-5678], REG[880101-1234567]\n"),
            std::string::npos);
  // Searching for a fragment of "userSECRET" also catches a partly masked password.
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
  EXPECT_EQ(log.find("12-34"), std::string::npos);
  EXPECT_NE(log.find("[USER_ADD_ACK] RESULT[4]\n"), std::string::npos);
}

TEST_F(UserTest, UserAdd2AppendsTheMailHosts) {
  int32_t result = -1;
  ASSERT_EQ(fn_x_user_add_2("vq_admin", "velquen.kr", "0212345678", "10.0.0.1", 1, "Lee", "pw",
                            "99", "010", "1", "smtp.example.kr", "mailid", "pop.example.kr",
                            "popid", &result),
            1);
  EXPECT_EQ(result, 0);
  Writer w;
  // The first six fields match the plain add; the four mail fields follow them.
  w.U16(1).Text("Lee", 32).Text("pw", 20).Text("99", 10).Text("010", 20).Text("1", 20)
      .Text("smtp.example.kr", 32).Text("mailid", 20).Text("pop.example.kr", 32).Text("popid", 20);
  EXPECT_EQ(service_.WaitFrame(Port::User, 53, 100)->bytes, Frame(53, w));
  EXPECT_NE(Log().find("    MAIL_HOST[smtp.example.kr], MAIL_HOST_ID[mailid], POP3_HOST[pop.example.kr], "
                       "POP3_HOST_ID[popid]\n"),
            std::string::npos);
}

TEST_F(UserTest, UserDeleteAndItsTimeout) {
  int32_t result = -1;
  ASSERT_EQ(fn_x_user_delete("vq_admin", "velquen.kr", "0212345678", "10.0.0.1", &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(service_.WaitFrame(Port::User, 49, 100)->bytes, Frame(49, Writer()));
  service_.SetSilent(49, true);
  // Reset so that the check below shows a timeout leaves result untouched.
  result = -1;
  EXPECT_EQ(fn_x_user_delete("vq_admin", "velquen.kr", "0212345678", "10.0.0.1", &result), 6);
  EXPECT_EQ(result, -1);
  EXPECT_NE(Log().find("ERROR :     X_USER_DEL RESPONSE TIMEOUT\n"), std::string::npos);
}

TEST_F(UserTest, UserChangeAnswersFourWithoutSending) {
  // Starting at -1 shows that the call writes 0 even though it sends nothing.
  int32_t out = -1;
  EXPECT_EQ(fn_x_user_change("u", "d", "p", "a", "n", "pw", "1", "2", "3", &out), 4);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(service_.Frames(Port::User).size(), 1u);  // the login only
}

TEST_F(UserTest, UserChangeRawSendsTheQueryAsTheBody) {
  // 1024 characters is the longest query accepted; the 1025th, added below, gives 153 and no
  // second frame.
  std::string query(1024, 'q');
  int32_t result = -1;
  ASSERT_EQ(fn_x_user_change_raw("vq_admin", "velquen.kr", "0212345678", "10.0.0.1",
                                 query.c_str(), &result),
            1);
  auto frame = service_.WaitFrame(Port::User, 52, 100);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->body_length(), 1024u);
  EXPECT_EQ(frame->bytes, Frame(52, Writer().Raw(query)));
  query.push_back('q');
  EXPECT_EQ(fn_x_user_change_raw("u", "d", "p", "a", query.c_str(), &result), 153);
  EXPECT_NE(Log().find("ERROR :     QUERY_STRING > 1024!!!\n"), std::string::npos);
  EXPECT_EQ(service_.FramesWithOp(Port::User, 52).size(), 1u);
}

TEST_F(UserTest, FieldsLongerThanTheirWidthAreRefused) {
  int32_t result = -1;
  // Each refused value is one over its width: 33 characters for 32, then 11 digits for 10.
  EXPECT_EQ(fn_x_user_add("u", "d", "p", "a", 1, std::string(33, 'n').c_str(), "pw", "1", "2", "3",
                          &result),
            3);
  EXPECT_EQ(fn_x_user_add("u", "d", "p", "a", 1, "n", "pw", "12345678901", "2", "3", &result), 3);
  EXPECT_EQ(fn_x_user_add_2("u", "d", "p", "a", 1, "n", "pw", "1", "2", "3",
                            std::string(33, 'h').c_str(), "i", "h", "i", &result),
            3);
  // Ten digits fit, dashes do not count.
  EXPECT_EQ(fn_x_user_add("u", "d", "p", "a", 1, "n", "pw", "12-345-678-90", "2", "3", &result), 1);
  // Leaves time for a wrongly sent frame to arrive; the single one expected comes from the last,
  // accepted call.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(service_.FramesWithOp(Port::User, 48).size(), 1u);
  EXPECT_TRUE(service_.FramesWithOp(Port::User, 53).empty());
}

class UnboundUserTest : public GatewayTest {};

TEST_F(UnboundUserTest, LoginModeHasNoUserLink) {
  ASSERT_EQ(Bind(1), 1);
  int32_t result = -1;
  EXPECT_EQ(fn_x_user_add("u", "d", "p", "a", 1, "n", "pw", "1", "2", "3", &result), 2);
  EXPECT_EQ(fn_x_user_change_raw("u", "d", "p", "a", "x=1", &result), 2);
  int32_t out = -1;
  // With the link up this call answers 4 and zeroes out; here the link check comes first, so out
  // keeps its -1.
  EXPECT_EQ(fn_x_user_change("u", "d", "p", "a", "n", "pw", "1", "2", "3", &out), 2);
  EXPECT_EQ(out, -1);
}

TEST_F(UnboundUserTest, UserChangeRawThatCannotBeSentGivesZero) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // A connected socket marked up gets the call past the check that returns 2. Closing the other
  // end before the call then makes the send itself fail.
  duvessa::UserLink().Install(std::make_shared<duvessa::Socket>(pair[0]));
  duvessa::UserLink().MarkUp();
  close(pair[1]);
  int32_t result = -1;
  EXPECT_EQ(fn_x_user_change_raw("u", "d", "p", "a", "x=1", &result), 0);
  EXPECT_EQ(result, -1);
  EXPECT_NE(Log().find("ERROR :     X_USER_CHANGE_RAW : SEND FAIL TO XROSHOT\n"), std::string::npos);
}

}  // namespace
