/*
 * Shows payment claims in a grid and acts on the checked ones. Each row keeps its keys in hidden
 * cell tags while it is filled, and the button and double-click handlers read them back from
 * there. Card payment builds a form body from the checked rows and posts it in a browser window;
 * deletion posts the claim numbers directly and then reloads the list to see what is left. The
 * card and easy variants share all of this and differ in one extra column, one extra field and
 * what the pay button does.
 */
#include "payments/frm카드결제처리.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "orders/OrderServiceRequest.h"
#include "payments/pop인수증팝업.h"
#include "shell/Db.h"
#include "shell/Http.h"
#include "shell/modMain.h"
#include "shell/modPush.h"
#include "util/WebView.h"

#include <QLabel>
#include <QUrl>

using namespace modMain;

namespace {

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

// Widths 0: the grid's default. 확인 is 7 wide: at 4.62 "지급완료" is cut to "지급…".
std::vector<OrderServiceList::Column> Columns(bool easy)
{
    using C = OrderServiceList::Column;
    std::vector<C> cols = {
        {"배차어플", 10.83, C::Centre}, {"상차일", 8.83, C::Centre},   {"상차지", 15.58, C::Left},
        {"하차지", 15.58, C::Left},     {"차주", 8.25, C::Centre},     {"연락처", 12.33, C::Left},
        {"차량번호", 9.83, C::Left},    {"차종", 11.08, C::Left},      {"톤수", 7.87, C::Left},
        {"운송료", 9.0, C::Number},     {"부가세", 0, C::Number},      {"총지급금액", 10.0, C::Number},
        {"신청시간", 17.37, C::Centre}, {"인수증", 6.75, C::Centre},
    };
    // The extra column comes before the check column, which is why the constructor gives the base
    // class check column 16 for the easy window and 15 for the card window.
    if (easy)
        cols.push_back({"세금계산서", 0, C::Centre});
    cols.push_back({"확인", 7.0, C::Centre});
    cols.push_back({"메모", 32.25, C::Left});
    return cols;
}

const char* const kLine1 = "조회기간 설정 후 우축의 '조회'버튼을 누르면  청구내역이 나타납니다.";

} // namespace

PaymentRequestWindow::PaymentRequestWindow(bool easy, QWidget* parent)
    : OrderServiceList(easy ? QStringLiteral("frm간편결제처리") : QStringLiteral("frm카드결제처리"),
                       easy ? QStringLiteral("간편결제처리") : QStringLiteral("카드결제처리"),
                       easy ? QStringLiteral("EASYREQUEST_LIST") : QStringLiteral("REQUEST_LIST"), Columns(easy),
                       easy ? 16 : 15, parent),
      easy_(easy)
{
    // Placed by hand at a fixed position, because ButtonOffsets() has no entry for button 4.
    AddButton(4, QStringLiteral("    인수증 확인"))->Move(11100, 720, 1425, 420);
    AddButton(5, easy ? QStringLiteral("    간편결제하기") : QStringLiteral("    카드결제하기"));
    buttonWidths_[5] = 1500;
    AddButton(6, QStringLiteral("    전체선택"));
    AddButton(7, QStringLiteral("    삭제"));
    auto* notes = new QLabel(SSPanel2);
    notes->setObjectName(QStringLiteral("RichTextBox1"));
    notes->setText(QString::fromUtf8(kLine1) + "\n" +
                   QStringLiteral("목록의 '인수증'을 더블클릭하시면 인수증사진이 보입니다. 결과체크 후 우측상단의 '%1'를 이용하여 운송료를 지급하세요.")
                       .arg(easy ? QStringLiteral("간편결제하기") : QStringLiteral("카드결제하기")));
    notes->setGeometry(Vb::Px(120), Vb::Px(660), Vb::Px(10800), Vb::Px(540));
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The column is ignored, so a double-click anywhere in a row opens its receipt.
    sp->DblClick = [this](int, int row) { ShowReceipt(row); };
    sp->SetRowHeight(0, 18.2); // the title row
    Form_Resize();
}

std::vector<std::pair<int, double>> PaymentRequestWindow::ButtonOffsets() const
{
    return {{0, 8805}, {1, 7635}, {2, 6465}, {6, 5295}, {5, 4005}, {7, 2385}, {3, 1215}};
}

std::vector<const char*> PaymentRequestWindow::Fields() const
{
    std::vector<const char*> f = {"IDX", "newName", "fidx", "saupjaNum", "orderID", "baechaApp", "fromStrtDt",
                                  "from1", "to1", "memName", "memPhoneStr", "carNum", "carName", "carWeigh",
                                  "payment", "vat", "regDate", "result", "memo"};
    // Asked for only in the easy window, the only one whose FillRow() reads it.
    if (easy_)
        f.push_back("issueBill");
    return f;
}

void PaymentRequestWindow::FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum)
{
    const char* const texts[] = {"baechaApp", "fromStrtDt", "from1", "to1", "memName", "memPhoneStr", "carNum",
                                 "carName", "carWeigh", "payment", "vat"};
    for (int c = 1; c <= 11; ++c)
        sp->SetText(c, row, rec.at(texts[c - 1]));
    const qint64 total = Cents(rec.at("payment")) + Cents(rec.at("vat"));
    sp->SetText(12, row, CentsText(total));
    sp->SetText(13, row, rec.at("regDate"));
    // The circle only says that a receipt image is named; the name itself goes into a tag below.
    sp->SetText(14, row, rec.at("newName").trimmed().isEmpty() ? QString() : QStringLiteral("○"));
    // Column 15 is the tax invoice only in the easy window; in the card window the same number is
    // the check column.
    if (easy_)
        sp->SetText(15, row, rec.at("issueBill") == QLatin1String("1") ? QStringLiteral("발행") : QStringLiteral("미발행"));
    const QString result = rec.at("result");
    if (result == QLatin1String("1")) {
        SetStateCell(row, QStringLiteral("지급완료"));
    } else if (result == QLatin1String("0")) {
        // Only result "0" gets a check box, so paid rows and rows in another state cannot be
        // picked for payment or deletion.
        SetCheckCell(row);
        ++unpaidCount;
        // Each row is rounded before it is added, halves away from zero: a total of 100050
        // hundredths adds 1001.
        unpaidSum += double(std::llround(double(total) / 100.0));
    } else {
        SetStateCell(row, QString()); // neither paid nor payable: nothing to check
    }
    sp->SetText(checkCol_ + 1, row, rec.at("memo"));
    // The tags sit on columns 1 to 5 but have nothing to do with the text shown there. Later
    // actions identify a claim by them, so they must be set for every row.
    sp->SetCellTag(kTagIdx, row, rec.at("IDX"));
    sp->SetCellTag(kTagImage, row, rec.at("newName"));
    sp->SetCellTag(kTagOrderKey, row, rec.at("fidx"));
    sp->SetCellTag(kTagBizNo, row, rec.at("saupjaNum"));
    sp->SetCellTag(kTagOrderId, row, rec.at("orderID"));
}

void PaymentRequestWindow::버튼배열_Click(int index)
{
    switch (index) {
    case 4: ConfirmReceipts(); break;
    case 5:
        // In the easy window the button only shows a notice; no payment is started.
        if (easy_)
            Say(QStringLiteral("곧 지원하겠습니다."));
        else
            RequestCardPayment();
        break;
    case 6: ToggleAllChecks(); break;
    case 7: DeletePaymentRequests(); break;
    default: OrderServiceList::버튼배열_Click(index); break;
    }
}

void PaymentRequestWindow::ShowReceipt(int row)
{
    // Row 0 is the title row. It yields an empty image name and so ends in the same message as a
    // claim without a receipt.
    const QString idx = row >= 1 ? sp->CellTag(kTagIdx, row).trimmed() : QString();
    const QString image = row >= 1 ? sp->CellTag(kTagImage, row).trimmed() : QString();
    if (image.isEmpty()) {
        Say(QStringLiteral("인수증 파일이 없습니다."));
        return;
    }
    pop인수증팝업 pop(this);
    // Both values have to be set before Load(), which takes the file name from the pop-up.
    pop.변수일련번호 = idx;
    pop.이미지파일명 = image;
    pop.Load();
    seams().ExecDialog(pop);
}

QByteArray PaymentRequestWindow::PaymentPagePost(QString& error) const
{
    QStringList idxs;
    QString bizNo, mbrRefNo, amount;
    qint64 total = 0;
    qint64 count = 0;
    // One pass builds parallel lists, so the same position in each belongs to the same claim. For
    // rows 7 and 9 the amounts read "1000;2000;" with a closing semicolon, whereas idxs is joined
    // as "7;9" without one.
    for (int r : CheckedRows()) {
        const QString a = sp->Value(12, r).trimmed().remove(',');
        idxs << sp->CellTag(kTagIdx, r).trimmed();
        bizNo += sp->CellTag(kTagBizNo, r).trimmed() + ";";
        mbrRefNo += sp->CellTag(kTagOrderId, r).trimmed() + ";";
        amount += a + ";";
        // The total is summed from the same comma-free text that is sent, so totalAmount agrees
        // with the listed amounts.
        total += Cents(a);
        ++count;
    }
    // This also covers a call with no checked rows, where the total stays 0.
    if (total <= 0) {
        error = QStringLiteral("카드결제할 금액이 없습니다.");
        return {};
    }
    // The time has a resolution of one second; the random part in front tells apart requests made
    // within the same second.
    const QString reqNo = RandomAlnum(4) + "_" + Now().toString(QStringLiteral("yyyyMMddHHmmss"));
    const std::vector<std::pair<const char*, QString>> fields = {
        {"reqNo", reqNo},
        {"customerName", QString()},
        {"customerEmail", gUserEmail},
        {"totalCount", QString::number(count)},
        {"totalAmount", CentsText(total)},
        {"bizNo", bizNo},
        {"mbrRefNo", mbrRefNo},
        {"amount", amount},
        {"idxs", idxs.join(';')},
    };
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QByteArray(key) + '=';
        // The table holds an empty placeholder to keep the field order. The trade name is encoded
        // here because FormValue() refuses anything beyond ASCII, and so any Korean name.
        if (QByteArray(key) == "customerName") {
            body += modPush::PercentEncodeBytes(gUserTradeName, true).toLatin1();
            continue;
        }
        QByteArray v;
        if (!PaymentPage::FormValue(value, v)) {
            error = QStringLiteral("카드결제 정보(%1)에 보낼 수 없는 문자가 있습니다.\n영문, 숫자와 기호로만 입력하세요.")
                        .arg(QString::fromLatin1(key));
            return {};
        }
        body += v;
    }
    return body;
}

void PaymentRequestWindow::RequestCardPayment()
{
    // These rows serve the empty check and the count in the question; PaymentPagePost() collects
    // the checked rows again by itself.
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        Say(QStringLiteral("선택된 내용이 없습니다."));
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 %1건의 요청건을 카드결제 하시겠습니까?").arg(rows.size()), MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    QString error;
    const QByteArray body = PaymentPagePost(error);
    // An empty body is the failure signal, and error then holds the text to show.
    if (body.isEmpty()) {
        Say(error);
        return;
    }
    const QString address = PaymentPage::Address(QStringLiteral("/pavelta/requestPay3.php"));
    if (address.isEmpty()) {
        ShowNoWebAddress(QStringLiteral("결제 페이지"), QStringLiteral("카드결제"));
        return;
    }
    PaymentPage::Open(address, body);
}

void PaymentRequestWindow::DeletePaymentRequests()
{
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        Say(QStringLiteral("선택된 내용이 없습니다."));
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 %1건의 요청건을 삭제 하시겠습니까?").arg(rows.size()), MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The keys are copied out before the reload below, which may change the row numbers; the check
    // afterwards looks the claims up by these keys.
    QStringList idxs;
    for (int r : rows)
        idxs << sp->CellTag(kTagIdx, r).trimmed();
    QByteArray body;
    // FormValue() leaves ";" as it is, so the separators between the numbers survive the encoding.
    if (!PaymentPage::FormValue(idxs.join(';'), body)) {
        Say(QStringLiteral("삭제할 요청번호에 보낼 수 없는 문자가 있습니다."));
        return;
    }
    const QString address = PaymentPage::Address(QStringLiteral("/pavelta/req_delete.php"));
    if (address.isEmpty()) {
        MsgBox(NoAddressText(QStringLiteral("결제 페이지"), QStringLiteral("결제요청을 삭제할 수 없습니다")), MsgIcon::Exclamation);
        return;
    }
    const Http::Reply r = Http::Post(address, "idxs=" + body, "application/x-www-form-urlencoded");
    if (Http::NotSent(r))
        Say(QStringLiteral("삭제 요청을 보내지 못했습니다.\n목록을 다시 조회합니다."));
    // The list is reloaded whatever the outcome, since even a request without an answer may have
    // changed it.
    const bool listed = LoadList();
    // Both clear outcomes end here: the site answered with 200, or nothing was sent and the user
    // has been told already.
    if ((r.ok && r.status == 200) || Http::NotSent(r))
        return;
    // No answer (or an error page): the site may have deleted them. The reloaded list tells.
    int remaining = 0;
    // Counts the chosen claims still listed. With three chosen and one found, the message says 1
    // of 3; with none found, no message follows, because the list already shows them gone.
    for (const QString& idx : idxs)
        remaining += RowOfTag(kTagIdx, idx) ? 1 : 0;
    if (!listed)
        Say(QStringLiteral("삭제 요청의 응답을 받지 못해 삭제되었는지 알 수 없습니다.\n잠시 후 다시 조회하여 확인하세요."));
    else if (remaining)
        Say(QStringLiteral("삭제 요청의 응답을 받지 못했습니다.\n선택하신 %1건 중 %2건이 아직 목록에 있습니다. 삭제되었는지 "
                           "알 수 없으니 잠시 후 다시 조회하여 확인하세요.")
                .arg(idxs.size())
                .arg(remaining));
}

namespace PaymentPage {

QString Address(const QString& path)
{
    const QString base = OrderWeb::BaseUrl(QStringLiteral("web/product"));
    // An empty base must not be joined with the path, because callers test for an empty address to
    // detect the unusable setting.
    return base.isEmpty() ? QString() : base + path;
}

bool FormValue(const QString& value, QByteArray& out)
{
    // Cleared first, so an old value is never extended. After a false return it may hold the part
    // encoded so far and must not be used.
    out.clear();
    for (QChar ch : value) {
        const ushort u = ch.unicode();
        if (u >= 0x80 || u < 0x20)
            return false;
        if (u == ' ')
            out += '+';
        else if (u == '&' || u == '=' || u == '+' || u == '%' || u == '#')
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += char(u);
    }
    return true;
}

bool Open(const QString& address, const QByteArray& body)
{
    // the posted page writes (a payment): it passes the window's guard as every write does
    if (Runner::WriteRefused())
        return false;
    // The window has no parent and outlives this call; WA_DeleteOnClose frees it when the user
    // closes it.
    auto* view = new WebView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setObjectName(QStringLiteral("PaymentPage"));
    view->setWindowTitle(QStringLiteral("카드결제"));
    view->resize(1000, 760);
    view->load({QUrl(address), true, {{"Content-Type", "application/x-www-form-urlencoded"}}, body});
    view->show();
    // Lets the pending show events run before the window is raised and activated.
    DoEvents();
    view->raise();
    view->activateWindow();
    return true;
}

} // namespace PaymentPage
