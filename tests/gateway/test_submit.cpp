// Submissions without attachments and job cancel: the bytes on the wire, the checks and
// the acknowledgements.
#include <thread>

#include "gateway_fixture.h"
#include "routines.h"

using namespace gwtest;
using duvessa::ToWire;
using peers::Bytes;
using peers::Frame;
using peers::Port;
using peers::Writer;

namespace {

const peers::Identity kId{"vq_user", "velquen.kr", "0212345678", "10.0.0.1"};

Bytes WithHeader(uint16_t op, const Writer& body) {
  return peers::MakeFrame(1, op, kId, 0, body.bytes());
}

struct Submit {
  int32_t type = 1;
  int32_t mid = 77;
  std::string subject = "안내", send_time = "20240131090000", callback = "02-555-1234";
  int32_t count = 1;
  std::string destinations = "Kim:010-1111-2222";
  std::string content = "본문";
  int32_t file_count = 0;
  std::string files;

  int32_t Run() const {
    return fn_x_submit(type, kId.user_id.c_str(), kId.domain.c_str(), kId.phone_id.c_str(),
                       kId.access_ip.c_str(), mid, subject.c_str(), send_time.c_str(),
                       callback.c_str(), count, destinations.c_str(), content.c_str(), file_count,
                       files.c_str());
  }
};

// The SUBMIT frame the service should receive (texts already on the wire's code page).
Bytes SubmitFrame(const Submit& s, const std::string& callback_field, const std::string& dest,
                  uint32_t file_count = 0, const std::string& files = "") {
  std::string content = ToWire(s.content);
  Writer w;
  w.U32(static_cast<uint32_t>(s.mid)).U16(static_cast<uint16_t>(s.type))
      .Text(ToWire(s.subject), 50).Text(s.send_time, 15).Text(callback_field, 20)
      .U32(static_cast<uint32_t>(s.count)).U32(dest.size()).U32(content.size())
      .U32(file_count).U32(files.size()).Raw(dest).Raw(content).Raw(files);
  return WithHeader(16, w);
}

class SubmitTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    ASSERT_EQ(Bind(0), 1);
  }
  std::vector<Frame> Sent(uint16_t op) { return service_.FramesWithOp(Port::Data, op); }
};

TEST_F(SubmitTest, SmsFrameCarriesTheRebuiltDestinationList) {
  Submit s;
  s.callback = "010-1234-5678 내선 123";
  s.count = 3;
  s.destinations = "홍길동:010-1111-2222;Kim:no phone;Lee:02)555-1234";
  ASSERT_EQ(s.Run(), 1);
  auto frame = service_.WaitFrame(Port::Data, 16, 1000);
  ASSERT_TRUE(frame);
  // The callback is cut to 20 bytes before its digits are taken: "23" is lost.
  EXPECT_EQ(frame->bytes,
            SubmitFrame(s, "010123456781", ToWire("홍길동") + ":01011112222;Lee:025551234;"));
  std::string log = Log();
  EXPECT_NE(log.find("[SUBMIT] DATA_TYPE[1], USER[vq_user:velquen.kr:0212345678:10.0.0.1]\n"),
            std::string::npos);
  EXPECT_NE(log.find("    IDX[1], DEST_NAME[Kim], DEST_PHONE[]\n"), std::string::npos);
  EXPECT_NE(log.find("    IDX[2], DEST_NAME[Lee], DEST_PHONE[025551234]\n"), std::string::npos);
}

TEST_F(SubmitTest, DestinationCountAndNames) {
  struct Case {
    const char* name;
    int32_t count;
    std::string list;
    std::string sent;
  } cases[] = {
      {"only the first of three", 1, "A:1;B:2;C:3", "A:1;"},
      {"more than there are", 5, "A:1;B:2", "A:1;B:2;"},
      {"no closing semicolon", 2, "A:1;B:2", "A:1;B:2;"},
      {"a name of 22 bytes", 1, "abcdefghijklmnopqrstuv:0101", "abcdefghijklmnopqrs:0101;"},
      {"a name of 19 bytes", 1, "abcdefghijklmnopqrs:0101", "abcdefghijklmnopqrs:0101;"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Submit s;
    s.count = c.count;
    s.destinations = c.list;
    ASSERT_EQ(s.Run(), 1);
    auto frame = service_.WaitFrame(Port::Data, 16, 1000, ++n);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->bytes, SubmitFrame(s, "025551234", c.sent));
  }
}

TEST_F(SubmitTest, ChecksComeInTheirOrderAndSendNothing) {
  struct Case {
    const char* name;
    int32_t type, count, file_count;
    std::string list, send_time;
    int32_t code;
  } cases[] = {
      {"101 destinations first", 1, 101, 9, std::string(3301, 'a'), "", 8},
      {"list longer than 3300 bytes", 1, 1, 9, std::string(3301, 'a'), "", 17},
      {"six attachments", 3, 1, 6, "A:1", "", 9},
      {"empty send time", 3, 1, 1, "A:1", "", 18},
      {"data type 4", 4, 1, 0, "A:1", "20240131", 4},
  };
  for (const Case& c : cases) {
    Submit s;
    s.type = c.type;
    s.count = c.count;
    s.file_count = c.file_count;
    s.files = "/nonexistent/page1.jpg";
    s.destinations = c.list;
    s.send_time = c.send_time;
    EXPECT_EQ(s.Run(), c.code) << c.name;
  }
  // A list of exactly 3300 bytes passes.
  Submit s;
  s.destinations = "A:1;" + std::string(3296, 'b');
  EXPECT_EQ(s.Run(), 1);
  ASSERT_TRUE(service_.WaitFrame(Port::Data, 16, 1000));
  EXPECT_EQ(Sent(16).size(), 1u);
}

TEST_F(SubmitTest, TextsLongerThanTheirFieldOrFrameAreRefused) {
  Submit subject;
  subject.subject = std::string(51, 's');
  EXPECT_EQ(subject.Run(), 3);
  Submit send_time;
  send_time.send_time = std::string(16, '2');
  EXPECT_EQ(send_time.Run(), 3);
  Submit content;
  content.content = std::string(81920, 'c');
  EXPECT_EQ(content.Run(), 17);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(Sent(16).empty());
  Submit fits;
  fits.subject = std::string(50, 's');
  fits.content = std::string(81920 - 102 - 111 - 10, 'c');
  fits.destinations = "A:1234567";
  EXPECT_EQ(fits.Run(), 1);
  auto frame = service_.WaitFrame(Port::Data, 16, 1000);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->bytes.size(), 81920u);
}

TEST_F(SubmitTest, AcknowledgementsReachTheSubmitCallback) {
  Writer ack;
  ack.U32(1001).U32(2002);
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 16, kId, 5, ack.bytes())));
  ASSERT_TRUE(Eventually([] { return !Recorded().Submit().empty(); }, 1000));
  std::vector<std::string> call = {"vq_user", "velquen.kr", "0212345678", "5", "1001", "2002"};
  EXPECT_EQ(Recorded().Submit()[0], call);
  EXPECT_NE(Log().find("[SUBMIT_ACK] USER[vq_user:velquen.kr:0212345678], JOB[1001:2002], RESULT[5]\n"),
            std::string::npos);
}

TEST_F(SubmitTest, WithoutTheSubmitFlagAcknowledgementsAreDropped) {
  ASSERT_EQ(Bind(0, 0, 1), 1);
  Writer ack;
  ack.U32(1).U32(2);
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 16, kId, 0, ack.bytes())));
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 6, kId, 0, Bytes(8, '1'))));
  ASSERT_TRUE(Eventually([&] { return Log().find("[VOICE_INFO_ACK]") != std::string::npos; }, 1000));
  EXPECT_TRUE(Recorded().Submit().empty());
  EXPECT_EQ(Log().find("[SUBMIT_ACK]"), std::string::npos);
}

TEST_F(SubmitTest, Submit2FramesForTheTypesWithoutAttachments) {
  struct Case {
    int32_t type, sub_type;
    int32_t code;
  } cases[] = {{1, 0, 1}, {2, 9, 1}, {7, 1, 1}, {7, 3, 4}, {6, 0, 4}};
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.sub_type);
    ASSERT_EQ(fn_x_submit_2(c.type, c.sub_type, 3, kId.user_id.c_str(), kId.domain.c_str(),
                            kId.phone_id.c_str(), kId.access_ip.c_str(), 88, "제목",
                            "20240131090000", "1588-0000", 4, 2, "A:0101;B:0202", "첫째", "둘째",
                            0, ""),
              c.code);
    if (c.code != 1) continue;
    auto frame = service_.WaitFrame(Port::Data, 20, 1000, ++sent);
    ASSERT_TRUE(frame);
    std::string dest = "A:0101;B:0202;", one = ToWire("첫째"), two = ToWire("둘째");
    Writer w;
    w.U32(88).U16(static_cast<uint16_t>(c.type)).U16(static_cast<uint16_t>(c.sub_type)).U16(3)
        .Text(ToWire("제목"), 50).Text("20240131090000", 15).Text("15880000", 20).U16(4).U32(2)
        .U32(dest.size()).U32(one.size()).U32(two.size()).U32(0).U32(0).Raw(dest).Raw(one)
        .Raw(two);
    EXPECT_EQ(frame->bytes, WithHeader(20, w));
  }
  EXPECT_EQ(Sent(20).size(), 3u);
}

TEST_F(SubmitTest, Submit2AndTemplateAcknowledgementsUseTheLongerForms) {
  ASSERT_EQ(Bind(0, 1, 1, reinterpret_cast<duvessa_submit_callback>(
                              reinterpret_cast<void (*)()>(Submit2Callback))),
            1);
  Writer ack2;
  ack2.U32(11).U32(12).U32(30).U32(4);
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 20, kId, 0, ack2.bytes())));
  ASSERT_TRUE(Eventually([] { return Recorded().Submit().size() == 1; }, 1000));
  std::vector<std::string> call2 = {"vq_user", "velquen.kr", "0212345678", "0", "11", "12", "30",
                                    "4"};
  EXPECT_EQ(Recorded().Submit()[0], call2);

  ASSERT_EQ(Bind(0, 1, 1, reinterpret_cast<duvessa_submit_callback>(
                              reinterpret_cast<void (*)()>(SubmitTemplateCallback))),
            1);
  Writer ack3;
  ack3.U32(21).Text("01099998888", 64).U32(22).U32(40).U32(1);
  ASSERT_TRUE(service_.Send(Port::Data, peers::MakeFrame(1, 21, kId, 7, ack3.bytes())));
  ASSERT_TRUE(Eventually([] { return Recorded().Submit().size() == 2; }, 1000));
  std::vector<std::string> call3 = {"vq_user", "velquen.kr", "0212345678", "7", "21",
                                    "01099998888", "22", "40", "1"};
  EXPECT_EQ(Recorded().Submit()[1], call3);
  EXPECT_NE(Log().find("    DEST[01099998888], RESULT[7], PRICE[40], AMNT[1]\n"), std::string::npos);
}

int32_t Template(int32_t type, const char* text, const char* data, int32_t files = 0,
                 const char* list = "") {
  return fn_x_submit_template(type, 2, kId.user_id.c_str(), kId.domain.c_str(),
                              kId.phone_id.c_str(), kId.access_ip.c_str(), 99, "알림",
                              "20240131090000", "02-555-1234", 1, 0, 5, text, data, files, list);
}

Bytes TemplateFrame(int32_t type, const std::string& text, const std::string& item,
                    uint32_t files, const std::string& list) {
  Writer w;
  w.U32(99).U16(static_cast<uint16_t>(type)).U16(2).Text(ToWire("알림"), 50)
      .Text("20240131090000", 15).Text("025551234", 20).U16(1).U16(0).U16(5).U32(text.size())
      .U32(item.size()).U32(files).U32(list.size()).Raw(text).Raw(item).Raw(list);
  return WithHeader(21, w);
}

TEST_F(SubmitTest, TemplateDataGivesOneFramePerItem) {
  ASSERT_EQ(Template(8, "#{name}님 안녕하세요", "A|B||C"), 1);
  ASSERT_TRUE(service_.WaitFrame(Port::Data, 21, 1000, 3));
  std::vector<Frame> frames = Sent(21);
  ASSERT_EQ(frames.size(), 3u);
  const char* items[] = {"A|", "B|", "C|"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(frames[i].bytes, TemplateFrame(8, ToWire("#{name}님 안녕하세요"), items[i], 0, ""));
  ASSERT_EQ(Template(9, "t", "X", 2, "a.jpg;b.jpg"), 1);
  auto frame = service_.WaitFrame(Port::Data, 21, 1000, 4);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->bytes, TemplateFrame(9, "t", "X|", 2, "a.jpg;b.jpg"));
}

TEST_F(SubmitTest, TemplateChecks) {
  EXPECT_EQ(Template(8, "", "A"), 3);
  EXPECT_EQ(Template(8, "t", ""), 3);
  EXPECT_EQ(Template(8, "t", std::string(4201, 'a').c_str()), 17);
  EXPECT_EQ(fn_x_submit_template(8, 0, "u", "d", "p", "a", 1, "s", "", "c", 0, 0, 0, "t", "A", 0,
                                 ""),
            18);
  EXPECT_EQ(Template(10, "t", "A"), 4);
  EXPECT_EQ(Template(8, std::string(81920, 't').c_str(), "A"), 17);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(Sent(21).empty());
}

TEST_F(SubmitTest, JobCancelWaitsForItsAcknowledgement) {
  int32_t result = -1;
  ASSERT_EQ(fn_x_job_cancel(5, kId.user_id.c_str(), kId.domain.c_str(), kId.phone_id.c_str(),
                            kId.access_ip.c_str(), 3003, 4004, &result),
            1);
  EXPECT_EQ(result, 0);
  Writer w;
  w.U32(1).U32(3003).U32(4004).U16(5);
  EXPECT_EQ(service_.WaitFrame(Port::Data, 32, 100)->bytes, WithHeader(32, w));
  EXPECT_NE(Log().find("[CANCEL_ACK] RESULT[0]\n"), std::string::npos);
  service_.SetReply(32, 9, {});
  ASSERT_EQ(fn_x_job_cancel(5, "u", "d", "p", "a", 1, 2, &result), 1);
  EXPECT_EQ(result, 9);
  service_.SetSilent(32, true);
  result = -1;
  EXPECT_EQ(fn_x_job_cancel(5, "u", "d", "p", "a", 1, 2, &result), 6);
  EXPECT_EQ(result, -1);
}

}  // namespace
