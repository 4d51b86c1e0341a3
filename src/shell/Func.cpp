/*
 * Formats numbers and amounts as display text, maps dispatch captions to fields, and answers two
 * small database lookups. The number filters hand straight over to Formats, and both column
 * lookups read one constant table. The database lookups overwrite the shared gSqlText and load the
 * shared gRs1, then close it even after a failed query, so a caller must not keep its own rows
 * open there across a call. They swallow DbError and give an empty text or 0 instead.
 */
#include "shell/Func.h"

#include "shell/Cp949.h"
#include "shell/Formats.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <cmath>

namespace Func {

QString FilterPhoneNumber(const QString& text) { return Formats::Phone(text); }
QString FilterPostcode(const QString& text) { return Formats::Postcode(text); }
QString FilterBusinessNumber(const QString& text) { return Formats::BusinessNo(text); }

namespace {
struct DispatchColumn {
    const char* caption;
    const char* field;
};
// Position is the column number less one, so inserting or reordering entries renumbers the
// columns. Captions and fields overlap without matching: caption 비고 gives field 상차일자, while field
// 비고 belongs to caption 차량번호.
const DispatchColumn kDispatchColumns[32] = {
    {"날짜", "날짜"},         {"매출업체", "매출처"},     {"매입업체", "매입처"},   {"매입차량", "차량번호"},
    {"상차지", "상차지"},     {"하차지", "하차지"},       {"인수증", "인수증"},     {"차량톤수", "차량톤수"},
    {"차종", "차종"},         {"중량", "중량"},           {"길이", "길이"},         {"품목", "품목"},
    {"차량번호", "비고"},     {"차량전화", "차량연락처"}, {"매출금액", "매출금액"}, {"매입금액", "매입금액"},
    {"선,착불액", "착불금"},  {"수수료", "수수료"},       {"입력자", "입력자"},     {"보관료", "보관료"},
    {"입금일", "입금일"},     {"출금일", "출금일"},       {"입금액", "입금액"},     {"출금액", "출금액"},
    {"거래선", "메모"},       {"은행", "예금주"},         {"화물비고", "은행명"},   {"계좌번호", "계좌번호"},
    {"비고", "상차일자"},     {"계산서", "하차일자"},     {"실적신고", "실적신고"}, {"예금주", "예금주2"},
};
} // namespace

// Compares texts instead of parsing a number, so "01" finds nothing.
QString DispatchColumnName(const QVariant& column)
{
    const QString t = Vb::Str(column).trimmed();
    for (int i = 1; i <= 32; ++i)
        if (t == QString::number(i))
            return QString::fromUtf8(kDispatchColumns[i - 1].caption);
    return {};
}

QString DispatchFieldName(const QString& caption)
{
    for (const auto& c : kDispatchColumns)
        if (caption == QString::fromUtf8(c.caption))
            return QString::fromUtf8(c.field);
    return QStringLiteral("날짜");
}

QString GetCompanyTitle(const QString& number)
{
    using namespace modMain;
    const QString n = number.trimmed();
    // The number becomes part of a column name, which a placeholder cannot bind, so only ASCII
    // digits may reach the statement.
    if (n.isEmpty() || Formats::DigitsOnly(n) != n || !gCompanyDb)
        return {};
    gSqlText = QStringLiteral("select T%1 as vResult from 주선사타이틀 limit 1").arg(n);
    QString result;
    try {
        if (!gRs1)
            gRs1 = std::make_shared<Recordset>();
        gCompanyDb->Query(gSqlText, {}, gRs1.get());
        if (!gRs1->Eof() && gRs1->HasField("vResult"))
            result = gRs1->Text("vResult");
    } catch (const DbError&) {
    }
    if (gRs1)
        gRs1->Close();
    return result;
}

double GetClientBalance(const QString& clientName)
{
    using namespace modMain;
    double result = 0;
    if (!gCompanyDb)
        return 0;
    // Today's entries are left out; rows dated 1900-01-01 lie outside the range and are added by
    // the second condition. coalesce keeps a NULL on one side from voiding the other side's
    // amount.
    gSqlText = QStringLiteral(
        "select sum(coalesce(차변, 0) - coalesce(대변, 0)) as 금액 from 거래처원장 where 거래처명 = ? "
        "and ((날짜 >= '2009-01-01' and 날짜 < ?) or 날짜 = '1900-01-01')");
    try {
        if (!gRs1)
            gRs1 = std::make_shared<Recordset>();
        gCompanyDb->Query(gSqlText, {clientName, Today().toString("yyyy-MM-dd")}, gRs1.get());
        if (!gRs1->Eof() && gRs1->HasField("금액"))
            result = Vb::Num(gRs1->Value(0));
    } catch (const DbError&) {
        result = 0;
    }
    if (gRs1)
        gRs1->Close();
    return result;
}

QString AmountInKoreanWords(const QString& amount)
{
    QString t = amount.trimmed();
    if (t.isEmpty())
        return {};
    QString sign;
    if (t.startsWith('-')) {
        sign = "-";
        t = t.mid(1);
    }
    const QString digits = Formats::DigitsOnly(t);
    static const QString words[] = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
    static const QString small[] = {"", "십", "백", "천"};
    static const QString groups[] = {"", "만", "억", "조", "경"};
    QString out;
    const int n = static_cast<int>(digits.size());
    bool groupHasDigit = false;
    // Units repeat every four digits and a group word closes each set. For 1010000, place 6 gives
    // 일백, place 4 gives 일 and then 만, and the zeros add nothing: 일백일만원.
    for (int i = 0; i < n; ++i) {
        const int place = n - 1 - i; // power of ten
        const int d = digits[i].digitValue();
        if (d > 0) {
            out += words[d] + small[place % 4];
            groupHasDigit = true;
        }
        if (place % 4 == 0) {
            // A group of four zeros gets no group word, so 100000000 reads 일억원 without 만.
            if (groupHasDigit && place > 0)
                out += groups[qMin(place / 4, 4)];
            groupHasDigit = false;
        }
    }
    return sign + out + "원";
}

QString FormatDecimal(const QString& number, short decimals)
{
    auto whole = [](const QString& t) { return Vb::FormatNumber(std::trunc(Vb::Val(t)), "#,##0"); };
    const qsizetype dot = number.indexOf('.');
    QString result;
    if (dot < 0) {
        result = whole(number);
    } else {
        const QString head = number.left(dot);
        QString w = whole(head);
        // A whole part of zero loses its minus sign as a number, so "-0.5" needs it put back.
        if (w == "0" && head.trimmed().startsWith('-'))
            w = "-0";
        // Zero or negative decimals mean up to three digits. "1234.567" with 2 gives "1,234.56".
        const QString tail = number.mid(dot + 1).left(decimals > 0 ? decimals : 3);
        result = (decimals <= 0 && tail.isEmpty()) ? w : w + "." + tail;
    }
    return result == "0" ? QString() : result;
}

void OpenUrl(const QString& address)
{
    if (!seams().OpenUrl(address))
        modMain::MsgBox(QStringLiteral("웹 페이지를 열지 못했습니다."), MsgIcon::Question);
}

// length goes in as bytes and comes back as characters, so set it again before another call. With
// start 1 and length 5, "가나다" stops at the third character (6 bytes) and returns "가나" with length
// 2.
QString CutByByteCount(const QString& text, short start, short& length)
{
    int total = 0;
    const int limit = start + length - 1;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        total += Cp949::CharBytes(text[i]);
        if (total > limit || total < start)
            break;
    }
    length = static_cast<short>(i);
    return text.left(i);
}

} // namespace Func
