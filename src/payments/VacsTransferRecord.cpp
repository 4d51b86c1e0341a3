/*
 * Builds the fixed-width transfer message for the bank relay and turns the relay's answer into
 * text. Build lays the fields end to end in one fixed order, so a field's position depends on the
 * widths of all those before it. The answer is read by position as well: Code cuts four bytes out
 * of the reply and Text looks them up, with an empty text for success. A reply too short to hold a
 * code, or a code not in the table, still gets a text, so neither reads as success.
 */
#include "payments/VacsTransferRecord.h"

#include "shell/Cp949.h"

#include <QHash>

namespace {

// Zero-filled on the left: 10000 at width 13 gives "0000000010000". The last argument cuts a
// longer number to the width by dropping its last digits, which keeps the record length but not
// the value, so the caller must pass a value that fits.
QByteArray Digits(int64_t value, int width)
{
    return QByteArray::number(qlonglong(value)).rightJustified(width, '0', true);
}

QByteArray Blanks(int n) { return QByteArray(n, ' '); }

} // namespace

// The hyphens go before the cut, so they use up none of the 16 characters: "123-45-6789" gives
// "123456789". The result is not padded here; Build does that through FixedField.
QString VacsTransferRecord::AccountField(const QString& account)
{
    QString a = account;
    a.remove('-');
    return a.left(kAccountChars);
}

// The widths add up to 200 only if each field keeps its own, so a change to one must be balanced
// elsewhere.
QByteArray VacsTransferRecord::Build(const QString& institution) const
{
    QByteArray rec;
    rec.reserve(200);
    rec += "0200";
    rec += Cp949::FixedField(institution, 8);
    rec += "6010";
    rec += "3";
    rec += Cp949::FixedField(date, 8);
    rec += Cp949::FixedField(time, 6);
    rec += "23";
    rec += Blanks(7);
    // The 40 bytes before this put the code at bytes 41 to 44 of the record, which is 45 to 48
    // once the length field stands in front: the place Code reads.
    rec += Blanks(4); // reply code
    rec += "023";
    rec += Blanks(11);
    rec += Cp949::FixedField(serial, 7);
    rec += "O";
    rec += Blanks(4);
    rec += Cp949::FixedField(AccountField(account), 16);
    rec += Cp949::FixedField(holder, kHolderBytes);
    rec += Cp949::FixedField(bankCode, 2);
    rec += Blanks(4);
    rec += Digits(amount, 13);
    rec += Cp949::FixedField(sender, 20);
    rec += "0000000000000";
    rec += Blanks(29);
    rec += "0";
    rec += Cp949::FixedField(bankCode, 2);
    rec += Blanks(10);
    // The length in front counts the 200 bytes of the record and not its own four. The record
    // starts with the same four characters, so both are needed.
    return QByteArray("0200") + rec;
}

namespace VacsReply {

namespace {

// Built on the first call and shared by later ones.
const QHash<QString, QString>& Table()
{
    static const QHash<QString, QString> t = {
        {"V011", "해당거래 오류처리"}, {"V111", "취급기관 System 장애"}, {"V112", "취급기관 개시이전"},
        {"V113", "취급기관 업무종료"}, {"V121", "중계센터 System 장애"}, {"V122", "중계센터 System 미개시"},
        {"V123", "중계센터 종료"}, {"V138", "중계센터 데이터베이스 장애"}, {"V141", "개설기관 시스템 장애"},
        {"V142", "서비스 가능 시간대가 아닙니다."}, {"V143", "개설기관 업무 종료"}, {"V150", "미참가 기관"},
        {"V151", "개설기관 서비스시간 아님"}, {"V200", "해당거래 오류처리"}, {"V210", "거래일 부적당"},
        {"V303", "업무구분코드 오류"}, {"V304", "은행코드 오류"}, {"V305", "지점코드 오류"},
        {"V308", "계좌번호 상이"}, {"V309", "이중거래"}, {"V310", "해당지점 처리불가"},
        {"V311", "응답 대기시간이 경과하였습니다."}, {"V312", "과목코드에 에러가 발생하였습니다."},
        {"V401", "수취인 계좌가 없습니다."}, {"V402", "수취인 계좌 잔액증명서 발부"},
        {"V403", "수취인 계좌 통장정리 후 거래 가능"}, {"V404", "수취인 계좌 입금한도 초과"},
        {"V405", "수취인 성명 오류"}, {"V406", "금액검증 부호 오류"}, {"V407", "총금액 상이"},
        {"V408", "통장분실 재발행 계좌"}, {"V409", "법적 제한 계좌"}, {"V410", "이관 계좌"},
        {"V411", "해약 계좌"}, {"V412", "잡좌"}, {"V413", "기타 수취불가 (해당 개설점 연락)"},
        {"V415", "불입금 상이(1회 불입단위가 있는 경우)"}, {"V416", "불입횟수 초과 (해당 개설점 연락)"},
        {"V417", "타행환 거래 불가계좌"}, {"V418", "비실명 계좌"}, {"V419", "CMS계좌인데 CMS코드가 없음"},
        {"V420", "CMS계좌인데 CMS코드가 틀림"}, {"V430", "개설기관 이체 처리중"}, {"V451", "미적용 업무"},
        {"V503", "수표금액 상이"}, {"V549", "해당거래 오류처리"}, {"V557", "잠시후 다시 사용바람"},
        {"V601", "원거래 없음"}, {"V602", "원거래 전문관리번호 상이"}, {"V603", "원거래 취급일자 상이"},
        {"V604", "원거래 계좌번호 상이"}, {"V605", "원거래 거래금액 상이"}, {"V606", "원거래 기타사항 상이"},
        {"V607", "기 취소 거래"}, {"V610", "개설기관 처리중"}, {"V612", "원거래 불명"}, {"V637", "취소불가"},
        {"V683", "입금기간 만료"}, {"V712", "거래코드 오류"}, {"V713", "거래금액 오류"},
        {"V715", "10만원 이상 거래요"}, {"V776", "해당계좌 없음"}, {"V777", "CMS계좌 입금불가"},
        {"V779", "계좌이체 거래불가"}, {"V780", "불입금 상이"}, {"V785", "기타 거래 불가"},
        {"V786", "계좌에 관련정보 없음"}, {"V788", "일일 송금제한 횟수초과"}, {"V789", "개설기관 장애"},
        {"V797", "연체계좌"}, {"V798", "잔액 및 부채증명 발급계좌"}, {"V799", "통장 정리후 거래"},
        {"V801", "취급기관 오류"}, {"V802", "개설기관 오류"}, {"V816", "해당계좌 없음"}, {"V817", "계좌오류"},
        {"V818", "해당기관 없음"}, {"V819", "기관코드 오류"}, {"V820", "기관 거래 가능코드 없음"},
        {"V821", "기관 거래 가능코드 오류"}, {"V834", "입출내역 생성오류"}, {"V835", "집계원장 갱신오류"},
        {"V840", "집계정보 오류"}, {"V901", "모 계좌 잔액부족 "}, {"V910", "수취인 점번오류"},
        {"V999", "순채무 한도금액 초과"}, {"VDBE", "DB Error"}, {"VTIM", "제한시간이 초과되었습니다."},
        {"NAUT", "송금실행 권한 없음"}, {"F001", "전문길이 오류"}, {"F002", "SYSTEM ID 오류"},
        {"F003", "전문송신기관 오류"}, {"F004", "REACTION 코드오류"}, {"F005", "연속거래번호 오류"},
        {"F006", "송수신 플래그 오류"}, {"F007", "취급기관코드 오류"}, {"F008", "취급영업점코드 오류"},
        {"F009", "취급단말코드 오류"}, {"F010", "매체구분 오류"}, {"F011", "전문구분코드 오류"},
        {"F012", "거래구분코드 오류"}, {"F013", "항목구분코드 오류"}, {"F014", "응답코드 오류"},
        {"F015", "거래일자 오류"}, {"F016", "거래시간 오류"}, {"F017", "거래일련번호 오류"},
        {"F018", "한글구분코드 오류"}, {"F019", "마감후 구분코드 오류"}, {"F020", "차액 입금방법 오류"},
        {"F024", "개설기관코드 오류"}, {"F025", "카드 일련번호 오류"}, {"F026", "ATM거래가능횟수 오류"},
        {"F027", "전문발생구분 오류"}, {"F030", "거래구분 오류"}, {"F037", "입금계좌번호 오류"},
    };
    return t;
}

QString UnknownText(const QString& code)
{
    return QStringLiteral("알 수 없는 오류가 발생했습니다.\n개발사에 문의해주세요.\n\n에러코드: ") + code;
}

} // namespace

QString Code(const QByteArray& reply)
{
    // Latin-1 turns each byte into one character, so a code with odd bytes still comes out four
    // long. A reply of 44 bytes or fewer gives an empty code.
    return QString::fromLatin1(reply.mid(44, 4));
}

// Callers may test for success with isEmpty(), because the unknown-code text is never empty, even
// for an empty code.
QString Text(const QString& code)
{
    if (code == QLatin1String("0000"))
        return {};
    const auto& t = Table();
    auto it = t.constFind(code);
    if (it != t.constEnd())
        return it.value();
    // Codes whose texts the relay never documented read as unknown codes that name themselves.
    return UnknownText(code);
}

} // namespace VacsReply
