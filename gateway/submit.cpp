// Message submission and job cancel on the data link.
#include "eventlog.h"
#include "gateway.h"
#include "routines.h"
#include "settings.h"
#include "upload.h"

using namespace duvessa;

namespace {

constexpr int32_t kMaxDestinations = 100;
// The list limits count bytes after ToWire, not the bytes the caller passed, so a list passes or
// fails by its converted length.
constexpr size_t kMaxDestinationList = 3300;
constexpr int32_t kMaxFiles = 5;
constexpr size_t kMaxFileList = 2047;
// Bounds the whole of template_data in wire bytes; the frame of each single item is measured on
// its own by TooLong.
constexpr size_t kMaxTemplateData = 4200;

// The log copy of a long list: its first 97 bytes and "...".
std::string LogCopy(const char* text) {
  // The text is measured in wire bytes: 100 bytes are shown whole, 101 are cut to 97 so that the
  // three dots bring the copy back to 100.
  std::string wire = ToWire(Str(text));
  if (wire.size() <= 100) return Str(text);
  return FromWire(wire.substr(0, 97)) + "...";
}

// The slots live in G() and outlast a call, because fn_x_submit_2 can send the names of an earlier
// upload again. After clearing, such a request would carry 0 files and an empty list.
void ClearUploadSlots() {
  G().upload_count = 0;
  G().upload_list.clear();
}

// The identity and the fields that every kind of submission has, converted and checked;
// false when a text is longer than its field.
bool CommonFields(const char* request, const char* user_id, const char* domain,
                  const char* phone_id, const char* access_ip, int32_t data_type, int32_t mid,
                  const char* subject, const char* send_time, const char* callback, Identity& id,
                  SubmitFields& f) {
  // The chain stops at the first text that does not fit, so id and f may be half filled after
  // false; the callers then return 3 and drop both.
  if (!WireIdentity(request, user_id, domain, phone_id, access_ip, id) ||
      !WireField(request, "SUBJECT", subject, 50, f.subject) ||
      !WireField(request, "SEND_TIME", send_time, 15, f.send_time))
    return false;
  f.callback = ToWire(Str(callback));
  // The cast wraps negative numbers, so a mid of -1 goes out as 4294967295.
  f.mid = static_cast<uint32_t>(mid);
  // The callers have already refused unknown types, so only values from 1 to 9 reach this cast and
  // nothing is lost in 16 bits.
  f.data_type = static_cast<uint16_t>(data_type);
  return true;
}

// The rebuilt list, not the caller's text, goes into the frame. The callback only logs each entry,
// turning the name back from wire text first.
std::string Destinations(const char* text, int32_t count) {
  return RebuildDestinations(
      ToWire(Str(text)), count, [](int i, const std::string& name, const std::string& phone) {
        LogEvent(kTrace, "    IDX[%d], DEST_NAME[%s], DEST_PHONE[%s]\n", i,
                 FromWire(name).c_str(), phone.c_str());
      });
}

// Whether the remote names of an upload would fit the upload slot and, with the rest of
// the frame, the submission buffer (fixed is the frame without its file list).
bool UploadFits(const std::string& user_id, const char* file_list, size_t fixed) {
  std::string prefix = RemoteNamePrefix(user_id);
  // Each name counts one byte more for the ";" that the upload puts after it: three names of 30
  // bytes take 93.
  size_t names = 0;
  int n = 0;
  for (const std::string& path : FileListPaths(Str(file_list))) {
    // The upload functions stop at a path without an extension and return 7, so nothing from there
    // on gets a name or needs measuring.
    if (!HasExtension(path)) break;
    // The index grows here with each path, in UploadFtp only with each stored file, so the
    // measured index is never shorter than the one used.
    names += RemoteName(prefix, n++, path).size() + 1;
  }
  return names <= kMaxFileList && fixed + names <= kSubmitBuffer;
}

bool TooLong(const char* request, size_t size) {
  // A frame of exactly kSubmitBuffer bytes still passes.
  if (size <= kSubmitBuffer) return false;
  LogEvent(kError, "    %s : FRAME OF %zu BYTES TOO LONG\n", request, size);
  return true;
}

// Uploads the attachments into the upload slots over the configured protocol.
int Upload(const std::string& user_id, int32_t file_count, const char* file_list) {
  // Both upload functions get the slots by reference, reset them and fill in what was stored. The
  // caller's file_count is therefore not kept: 5 with the list "a.txt;" ends as 1 once that file
  // is stored.
  G().upload_count = file_count;
  G().upload_list = Str(file_list);
  // The comparison is exact: any value other than "FTP", even "ftp", goes over HTTP.
  if (Config().upload_protocol == "FTP")
    return UploadFtp(user_id, Str(file_list), G().upload_count, G().upload_list);
  return UploadHttp(user_id, Str(file_list), G().upload_count, G().upload_list);
}

int SendFrame(const Bytes& frame, const char* request) {
  // A short send counts as a failure too: 1 means that Send reported every byte of the frame, 3
  // anything else. There is no retry here.
  if (DataLink().Send(frame) == static_cast<long>(frame.size())) return 1;
  LogEvent(kError, "    %s : SEND FAIL TO XROSHOT\n", request);
  return 3;
}

// The checks shared by fn_x_submit and fn_x_submit_2, in their order; 0 when they pass.
int SubmitChecks(int32_t count, const char* destinations, int32_t file_count,
                 const char* file_list, const char* send_time) {
  // The order decides which code a request with several faults gets: 101 destinations without a
  // send time give 8, not 18.
  if (!DataLink().up()) return 2;
  if (count > kMaxDestinations) return 8;
  if (ToWire(Str(destinations)).size() > kMaxDestinationList) return 17;
  if (file_count > kMaxFiles) return 9;
  if (!send_time || !*send_time) return 18;
  if (ToWire(Str(file_list)).size() > kMaxFileList) return 17;
  return 0;
}

}  // namespace

extern "C" {

// Types 1 and 2 go out at once; types 3 and 5 upload their files first and then send a frame with
// the remote names. The slots are cleared before any check, so even a refused call drops the names
// of an earlier upload. Returns 1 when the frame was sent, 3 for a text too long for its field or
// a failed send, 4 for an unknown type, 17 for a frame too long, and otherwise the code of
// SubmitChecks or Upload.
DUVESSA_API int32_t fn_x_submit(int32_t data_type, const char* user_id, const char* domain,
                                const char* phone_id, const char* access_ip, int32_t mid,
                                const char* subject, const char* send_time,
                                const char* callback, int32_t destination_count,
                                const char* destinations, const char* content,
                                int32_t file_count, const char* file_list) {
  ClearUploadSlots();
  LogHead("[SUBMIT] DATA_TYPE[%d], USER[%s:%s:%s:%s]\n", data_type, Str(user_id), Str(domain),
          Str(phone_id), Str(access_ip));
  LogEvent(kTrace, "    MID[%d], CALLBACK[%s], S_TIME[%s], FILE[%d:%s]\n", mid, Str(callback),
           Str(send_time), file_count, Str(file_list));
  LogEvent(kTrace, "    SUBJECT[%s]\n", Str(subject));
  LogEvent(kTrace, "    CONTENT[%s]\n", Str(content));
  LogEvent(kTrace, "    DEST[%d:%s]\n", destination_count, LogCopy(destinations).c_str());
  if (int r = SubmitChecks(destination_count, destinations, file_count, file_list, send_time))
    return r;
  bool plain = data_type == 1 || data_type == 2;
  if (!plain && data_type != 3 && data_type != 5) return 4;

  Identity id;
  SubmitFields f;
  if (!CommonFields("X_SUBMIT", user_id, domain, phone_id, access_ip, data_type, mid, subject,
                    send_time, callback, id, f))
    return 3;
  f.destination_count = static_cast<uint32_t>(destination_count);
  f.content = ToWire(Str(content));
  f.destinations = Destinations(destinations, destination_count);
  if (plain) {
    if (TooLong("X_SUBMIT", SubmitSize(f))) return 17;
    return SendFrame(BuildSubmit(id, f), "X_SUBMIT");
  }
  // f has no file list yet, so SubmitSize gives the frame without it, as UploadFits expects.
  // Checking first keeps files off the server when their submission would be refused anyway.
  if (!UploadFits(id.user_id, file_list, SubmitSize(f))) {
    LogEvent(kError, "    X_SUBMIT : FRAME TOO LONG FOR ITS ATTACHMENTS\n");
    return 17;
  }
  int r = Upload(id.user_id, file_count, file_list);
  LogEvent(kTrace, "    FILE[%d:%s]\n", G().upload_count, FromWire(G().upload_list).c_str());
  // An upload that did not fully succeed ends the call with its own code, 5, 7 or 16, and no frame
  // is sent, even if some files were stored.
  if (r != 1) return r;
  f.file_count = static_cast<uint32_t>(G().upload_count);
  f.file_list = G().upload_list;
  return SendFrame(BuildSubmit(id, f), "X_SUBMIT");
}

// Works like fn_x_submit with further fields, but does not clear the slots on entry, so a request
// can reuse the remote names that an earlier call left there. No clearing call may come between
// the two: fn_x_submit, a plain request here and template type 8 empty the slots.
DUVESSA_API int32_t fn_x_submit_2(int32_t data_type, int32_t data_sub_type, int32_t mid_2,
                                  const char* user_id, const char* domain,
                                  const char* phone_id, const char* access_ip, int32_t mid,
                                  const char* subject, const char* send_time,
                                  const char* callback, int32_t aux_value,
                                  int32_t destination_count, const char* destinations,
                                  const char* content, const char* content_2,
                                  int32_t file_count, const char* file_list) {
  LogHead("[SUBMIT_2] DATA_TYPE[%d], USER[%s:%s:%s:%s]\n", data_type, Str(user_id), Str(domain),
          Str(phone_id), Str(access_ip));
  LogEvent(kTrace, "    MID[%d:%d], CALLBACK[%s], S_TIME[%s], FILE[%d:%s]\n", mid, mid_2,
           Str(callback), Str(send_time), file_count, Str(file_list));
  LogEvent(kTrace, "    SUBJECT[%s]\n", Str(subject));
  LogEvent(kTrace, "    CONTENT[%s:%s]\n", Str(content), Str(content_2));
  LogEvent(kTrace, "    DEST[%d:%s]\n", destination_count, LogCopy(destinations).c_str());
  if (int r = SubmitChecks(destination_count, destinations, file_count, file_list, send_time))
    return r;
  // Type 7 is split by its sub type: 1 is sent without files, 2 uploads on every call, and another
  // value gives 4. For the other types the sub type is passed on but chooses nothing.
  bool plain = data_type == 1 || data_type == 2 || (data_type == 7 && data_sub_type == 1);
  bool attached = data_type == 3 || data_type == 5;
  bool always_upload = data_type == 7 && data_sub_type == 2;
  if (!plain && !attached && !always_upload) return 4;

  Identity id;
  SubmitFields f;
  if (!CommonFields("X_SUBMIT_2", user_id, domain, phone_id, access_ip, data_type, mid, subject,
                    send_time, callback, id, f))
    return 3;
  f.data_sub_type = static_cast<uint16_t>(data_sub_type);
  f.mid_2 = static_cast<uint16_t>(mid_2);
  f.aux_value = static_cast<uint16_t>(aux_value);
  f.destination_count = static_cast<uint32_t>(destination_count);
  f.content = ToWire(Str(content));
  f.content_2 = ToWire(Str(content_2));
  f.destinations = Destinations(destinations, destination_count);
  if (plain) {
    // Reached only after the checks and the field conversion, so a plain request refused by them
    // leaves the slots as they were.
    ClearUploadSlots();
    if (TooLong("X_SUBMIT_2", Submit2Size(f))) return 17;
    return SendFrame(BuildSubmit2(id, f), "X_SUBMIT_2");
  }
  // 1 is the code of a successful upload, so a request that skips the upload passes the test
  // further down.
  int r = 1;
  // Types 3 and 5 upload only when mid_2 is 0 or 1. Calls with mid_2 1, 2 and 3 in a row store the
  // files once, and all three frames carry the same names.
  if (always_upload || mid_2 == 0 || mid_2 == 1) {
    if (!UploadFits(id.user_id, file_list, Submit2Size(f))) {
      LogEvent(kError, "    X_SUBMIT_2 : FRAME TOO LONG FOR ITS ATTACHMENTS\n");
      return 17;
    }
    r = Upload(id.user_id, file_count, file_list);
  }
  LogEvent(kTrace, "    FILE[%d:%s]\n", G().upload_count, FromWire(G().upload_list).c_str());
  if (r != 1) return r;
  f.file_count = static_cast<uint32_t>(G().upload_count);
  f.file_list = G().upload_list;
  // Reused names have not passed UploadFits in this call, so the full frame, list included, is
  // measured here.
  if (TooLong("X_SUBMIT_2", Submit2Size(f))) return 17;
  return SendFrame(BuildSubmit2(id, f), "X_SUBMIT_2");
}

// Splits template_data into items and sends one frame for each, with the other fields unchanged.
// An empty template or empty data gives 3, the same code as a text too long for its field or a
// failed send.
DUVESSA_API int32_t fn_x_submit_template(int32_t data_type, int32_t mid_2,
                                         const char* user_id, const char* domain,
                                         const char* phone_id, const char* access_ip,
                                         int32_t mid, const char* subject,
                                         const char* send_time, const char* callback,
                                         int32_t reply_flag, int32_t survey_flag,
                                         int32_t aux_value, const char* template_text,
                                         const char* template_data, int32_t file_count,
                                         const char* file_list) {
  LogHead("[SUBMIT_TEMPLATE] DATA_TYPE[%d], USER[%s:%s:%s:%s]\n", data_type, Str(user_id),
          Str(domain), Str(phone_id), Str(access_ip));
  LogEvent(kTrace, "    MID[%d:%d], CALLBACK[%s], S_TIME[%s], FILE[%d:%s]\n", mid, mid_2,
           Str(callback), Str(send_time), file_count, Str(file_list));
  LogEvent(kTrace, "    REPLY_FLAG[%d], SURVEY_FLAG[%d]\n", reply_flag, survey_flag);
  LogEvent(kTrace, "    SUBJECT[%s]\n", Str(subject));
  LogEvent(kTrace, "    TEMPLTE[%s]\n", Str(template_text));
  LogEvent(kTrace, "    TEMPLTE_DATA[%s]\n", LogCopy(template_data).c_str());
  if (!DataLink().up()) return 2;
  if (!template_text || !*template_text || !template_data || !*template_data) return 3;
  // Needs no Str, as the test above has ruled out null.
  std::string data = ToWire(template_data);
  if (data.size() > kMaxTemplateData) return 17;
  if (!send_time || !*send_time) return 18;
  if (data_type != 8 && data_type != 9) return 4;

  Identity id;
  SubmitFields f;
  if (!CommonFields("X_SUBMIT_TEMPLATE", user_id, domain, phone_id, access_ip, data_type, mid,
                    subject, send_time, callback, id, f))
    return 3;
  f.mid_2 = static_cast<uint16_t>(mid_2);
  f.reply_flag = static_cast<uint16_t>(reply_flag);
  f.survey_flag = static_cast<uint16_t>(survey_flag);
  f.aux_value = static_cast<uint16_t>(aux_value);
  f.template_text = ToWire(template_text);
  if (data_type == 8) {
    ClearUploadSlots();
  } else {
    // Type 9 uploads nothing here: it sends the caller's count and list, the list converted to
    // wire text, and leaves the slots alone.
    f.file_count = static_cast<uint32_t>(file_count);
    f.file_list = ToWire(Str(file_list));
  }
  std::vector<std::string> items = TemplateItems(data);
  // All items are measured before the first is sent, closing "|" included, so one item that is too
  // long refuses the call with nothing sent.
  for (const std::string& item : items) {
    f.item = item + "|";
    if (TooLong("X_SUBMIT_TEMPLATE", SubmitTemplateSize(f))) return 17;
  }
  // Frames already sent are not taken back: if the third of five fails, two have gone out and the
  // call returns 3.
  for (const std::string& item : items) {
    f.item = item + "|";
    if (SendFrame(BuildSubmitTemplate(id, f), "X_SUBMIT_TEMPLATE") != 1) return 3;
  }
  return 1;
}

// Sends the cancel on the data link and gets its reply through Exchange. The return value tells
// how the exchange went; the reply's own result goes to result, which is written only when the
// return is 1.
DUVESSA_API int32_t fn_x_job_cancel(int32_t data_type, const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip,
                                    int32_t job_no_1, int32_t job_no_2, int32_t* result) {
  LogHead("[JOB_CANCEL] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  LogEvent(kTrace, "    DATA_TYPE[%d], JOB[%d:%d]\n", data_type, job_no_1, job_no_2);
  if (!DataLink().up()) return 2;
  Identity id;
  if (!WireIdentity("X_CANCEL", user_id, domain, phone_id, access_ip, id)) return 3;
  int r = Exchange(DataLink(), kEvCancel,
                   BuildCancel(id, static_cast<uint32_t>(job_no_1), static_cast<uint32_t>(job_no_2),
                               static_cast<uint16_t>(data_type)),
                   "X_CANCEL", "    X_JOB_CANCEL RESPONSE TIMEOUT\n", nullptr);
  if (r == 1) {
    // The reply slots are shared state, so the value is copied out under their mutex.
    std::lock_guard<std::mutex> lock(G().slots_mu);
    Out(result, G().slots.result[kEvCancel]);
  }
  return r;
}

}  // extern "C"
