#pragma once
// Rules of the electronic tax-invoice window that need no window: state texts, the late-issue rule,
// management keys, the stored Barobill password and the number checks of the sign-up.
//
// Settings (velquen.conf, see shell/Config.h):
//   barobill/secret_key       key text that seals 바로빌비밀번호 in the central company row
//   barobill/partner_corpnum  the partner account's business number (membership check requester)
//   barobill/site_host        host of the Barobill web site (member join page)
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace etax {

inline const QString kNotMember = QStringLiteral("바로빌 서비스에 가입되어있지 않습니다.");
inline const QString kNothingTicked = QStringLiteral("선택된 내용이 없습니다.");
inline const QString kTakenByOther = QStringLiteral("다른 사용자가 처리한 계산서입니다. 다시 조회하세요.");
inline const QString kChangedSinceLoad =
    QStringLiteral("조회한 뒤에 내용이 바뀐 계산서는 발행하지 않았습니다. 다시 조회한 뒤 발행하세요.");
inline const QString kHandWritten = QStringLiteral("수기작성");
// No key to seal the Barobill password with (barobill/secret_key): what to ask the administrator for.
inline const QString kNoPasswordKey =
    QStringLiteral("바로빌 비밀번호를 보관할 암호화 키가 설정되어 있지 않아 저장할 수 없습니다.\n"
                   "프로그램 관리자에게 바로빌 비밀번호 암호화 키를 설정해 달라고 요청하세요.");

// The key list of a state request: always 100 slots, the keys first, in their order, then empty
// slots (at most 100 keys are taken).
inline constexpr int kStateSlots = 100;
QStringList StateKeyList(const QStringList& keys);

// The Korean text of a Barobill state code ("3011" -> "발행완료"); empty for any other code.
QString BaroStateText(const QString& code);

// Written on writeDate ("yyyy-mm-dd"), is an invoice late on `today`? Two or more calendar months
// back, or one month back after the 10th.
bool IsLateIssue(const QString& writeDate, const QDate& today);

// "TVK"/"AVS" + yyyymmdd + hhmm + second without a leading zero + two digits (from one reading).
QString ManagementKey(const QString& prefix, const QDateTime& now, int twoDigits);

// 바로빌비밀번호 as stored: sealed with barobill/secret_key. Empty when no key is set (nothing is
// stored in the clear then; the caller refuses to save).
QString SealPassword(const QString& password);
// The password again; a plain value written earlier reads as it stands.
QString OpenPassword(const QString& stored);
bool HasPasswordKey();

// A business registration number of 10 digits (dashes allowed) with a right check digit.
bool IsValidBusinessNumber(const QString& text);
// A resident registration number: 13 digits (one dash after the sixth allowed), a real birth date
// and a century/sex digit that fits it. No check digit: numbers issued since October 2020 carry none.
bool IsValidResidentNumber(const QString& text);

} // namespace etax
