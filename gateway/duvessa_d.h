/*
 * duvessa_d: client library of the Xroshot messaging service.
 *
 * The host loads libduvessa_d.so at run time and binds these functions by name.
 * Every function returns a 32-bit code, 1 meaning done:
 *   0 fn_x_user_change_raw could not send / duvessa_conf_init got an empty path
 *   1 done (a reply's own outcome is in its result output)
 *   2 the link the function needs is not up       3 the request cannot be sent
 *   4 data type not supported                     5 upload server unreachable over HTTP
 *   6 no reply within the response time-out       7 attachment upload failed
 *   8 more than 100 destinations                  9 more than 5 attachments
 *  16 attachment file cannot be read             17 destination list, template data or
 *  18 send time empty                                submission too long
 * 153 query string longer than 1024 bytes
 *
 * Texts cross this interface as NUL-terminated UTF-8; the library converts them to code
 * page 949 for the wire and back. Text outputs are buffers of the caller of the sizes
 * given below; a text that does not fit is cut at a character boundary. A text longer
 * than its wire field is refused with 3 (fn_x_bind too).
 *
 * Configuration: ./duvessa.conf in the current directory, or the file named by the
 * environment variable DUVESSA_CONF, read when the library is loaded and again by
 * duvessa_conf_init. Section [xroshot] holds the service settings; the waits and the
 * upload ports (HTTP 80, FTP 21) are fixed. For tests only, with the environment variable
 * DUVESSA_TEST_WAITS set to 1, section [duvessa] may override the upload ports
 * (upload_http_port, upload_ftp_port) and the waits in milliseconds (keepalive_ms,
 * login_wait_ms, response_ms, connector_pause_ms, reader_pause_ms, connect_pause_ms,
 * connect_timeout_ms, bind_check_ms, unbind_check_ms, unbind_pause_ms, http_wait_ms,
 * http_pause_ms, ftp_reply_ms, ftp_listen_pause_ms).
 */
#ifndef DUVESSA_D_H
#define DUVESSA_D_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(DUVESSA_BUILD)
#define DUVESSA_API __attribute__((visibility("default")))
#else
#define DUVESSA_API
#endif

/* Submit callback. Called on the library's reader thread with (user id, domain, phone id,
 * result, job_no_1, job_no_2) for SUBMIT_ACK; a host that uses fn_x_submit_2 or
 * fn_x_submit_template registers a function accepting the longer forms:
 *   SUBMIT_2_ACK:        ..., job_no_1, job_no_2, price, amount
 *   SUBMIT_TEMPLATE_ACK: ..., job_no_1, dest (text), job_no_2, price, amount */
typedef int32_t (*duvessa_submit_callback)(const char* user_id, const char* domain,
                                           const char* phone_id, int32_t result,
                                           int32_t job_no_1, int32_t job_no_2);
typedef int32_t (*duvessa_submit_2_callback)(const char* user_id, const char* domain,
                                             const char* phone_id, int32_t result,
                                             int32_t job_no_1, int32_t job_no_2,
                                             int32_t price, int32_t amount);
typedef int32_t (*duvessa_submit_template_callback)(const char* user_id, const char* domain,
                                                    const char* phone_id, int32_t result,
                                                    int32_t job_no_1, const char* dest,
                                                    int32_t job_no_2, int32_t price,
                                                    int32_t amount);
/* Report callback: one call per delivery report. */
typedef int32_t (*duvessa_report_callback)(const char* user_id, const char* domain,
                                           const char* phone_id, int32_t job_no_1,
                                           int32_t job_no_2, const char* job_text,
                                           int32_t result, const char* time_from,
                                           const char* time_to, int32_t time_value,
                                           int32_t pages);

DUVESSA_API int32_t duvessa_init(void);
DUVESSA_API int32_t duvessa_conf_init(const char* path);

DUVESSA_API int32_t fn_x_bind(int32_t mode, const char* login_id, const char* password,
                              const char* domain, int32_t submit_flag,
                              duvessa_submit_callback submit_callback, int32_t report_flag,
                              duvessa_report_callback report_callback, int32_t* out);
DUVESSA_API int32_t fn_x_unbind(const char* login_id, const char* password);

DUVESSA_API int32_t fn_x_money_status(const char* user_id, const char* domain,
                                      const char* phone_id, const char* access_ip,
                                      int32_t* bill_main_code, int32_t* bill_sub_code,
                                      int32_t* pro_status, int32_t* available_money,
                                      int32_t* reserved_money, int32_t* value_1,
                                      int32_t* value_2, int32_t* value_3, int32_t* value_4,
                                      int32_t* value_5, int32_t* value_6, int32_t* result);
DUVESSA_API int32_t fn_x_money_status_ex(const char* user_id, const char* domain,
                                         const char* phone_id, const char* access_ip,
                                         const char* code_1, const char* code_2,
                                         int32_t* bill_main_code, int32_t* bill_sub_code,
                                         int32_t* pro_status, int32_t* available_money,
                                         int32_t* reserved_money, int32_t* value_1,
                                         int32_t* value_2, int32_t* value_3, int32_t* value_4,
                                         int32_t* value_5, int32_t* value_6, int32_t* result);
/* init_date: at least 9 bytes. */
DUVESSA_API int32_t fn_x_money_status_pro(const char* user_id, const char* domain,
                                          const char* phone_id, const char* access_ip,
                                          int32_t* bill_main_code, int32_t* bill_sub_code,
                                          int32_t* pro_status, int32_t* available_money,
                                          int32_t* reserved_money, char* init_date,
                                          int32_t* pro_pay_flag, int32_t* pro_fee_day,
                                          int32_t* value_1, int32_t* value_2, int32_t* value_3,
                                          int32_t* value_4, int32_t* value_5, int32_t* value_6,
                                          int32_t* result);
/* Buffers of at least 21, 41, 41 and 21 bytes. */
DUVESSA_API int32_t fn_x_user_info(const char* user_id, const char* domain,
                                   const char* phone_id, const char* access_ip,
                                   char* out_phone_id, char* user_name, char* user_nickname,
                                   char* mobile, int32_t* result);
/* Four buffers of at least 3 bytes. */
DUVESSA_API int32_t fn_x_voice_info(const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip,
                                    char* limit_time, char* limit_time_2, char* user_flag,
                                    char* system_time, int32_t* result);
DUVESSA_API int32_t fn_x_job_status(const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip, int32_t job,
                                    const char* traffic_day, int32_t traffic_value,
                                    int32_t* out);
DUVESSA_API int32_t fn_x_job_detail_status(const char* user_id, const char* domain,
                                           const char* phone_id, const char* access_ip,
                                           int32_t job_no_1, int32_t job_no_2,
                                           int32_t data_type, int32_t type, int32_t* out);

DUVESSA_API int32_t fn_x_submit(int32_t data_type, const char* user_id, const char* domain,
                                const char* phone_id, const char* access_ip, int32_t mid,
                                const char* subject, const char* send_time,
                                const char* callback, int32_t destination_count,
                                const char* destinations, const char* content,
                                int32_t file_count, const char* file_list);
DUVESSA_API int32_t fn_x_submit_2(int32_t data_type, int32_t data_sub_type, int32_t mid_2,
                                  const char* user_id, const char* domain,
                                  const char* phone_id, const char* access_ip, int32_t mid,
                                  const char* subject, const char* send_time,
                                  const char* callback, int32_t aux_value,
                                  int32_t destination_count, const char* destinations,
                                  const char* content, const char* content_2,
                                  int32_t file_count, const char* file_list);
DUVESSA_API int32_t fn_x_submit_template(int32_t data_type, int32_t mid_2,
                                         const char* user_id, const char* domain,
                                         const char* phone_id, const char* access_ip,
                                         int32_t mid, const char* subject,
                                         const char* send_time, const char* callback,
                                         int32_t reply_flag, int32_t survey_flag,
                                         int32_t aux_value, const char* template_text,
                                         const char* template_data, int32_t file_count,
                                         const char* file_list);
DUVESSA_API int32_t fn_x_job_cancel(int32_t data_type, const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip,
                                    int32_t job_no_1, int32_t job_no_2, int32_t* result);

DUVESSA_API int32_t fn_x_user_add(const char* user_id, const char* domain, const char* phone_id,
                                  const char* access_ip, int32_t user_code, const char* name,
                                  const char* password, const char* password_2,
                                  const char* mobile, const char* reg, int32_t* result);
DUVESSA_API int32_t fn_x_user_add_2(const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip,
                                    int32_t user_code, const char* name, const char* password,
                                    const char* password_2, const char* mobile,
                                    const char* reg, const char* mail_host,
                                    const char* mail_host_id, const char* pop3_host,
                                    const char* pop3_host_id, int32_t* result);
DUVESSA_API int32_t fn_x_user_delete(const char* user_id, const char* domain,
                                     const char* phone_id, const char* access_ip,
                                     int32_t* result);
DUVESSA_API int32_t fn_x_user_change(const char* user_id, const char* domain,
                                     const char* phone_id, const char* access_ip,
                                     const char* name, const char* password,
                                     const char* password_2, const char* mobile,
                                     const char* reg, int32_t* out);
DUVESSA_API int32_t fn_x_user_change_raw(const char* user_id, const char* domain,
                                         const char* phone_id, const char* access_ip,
                                         const char* query_string, int32_t* result);

#ifdef __cplusplus
}
#endif

#endif
