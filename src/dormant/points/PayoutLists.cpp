/*
 * Two payout lists are built here on OrderServiceList, each supplying its own columns, service
 * fields and row filling. FillRow turns a record into a grid row, raises the unpaid count and sum
 * passed in by reference, and leaves the record's IDX in the tag of column 1. A double-click reads
 * that tag back and hands it to the order pop-up. Column positions are plain numbers, so a column
 * list and its FillRow have to change together.
 */
#include "dormant/points/PayoutLists.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "orders/pop화주오더등록.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QDialog>
#include <QLabel>

#include <cmath>
#include <memory>

using namespace modMain;

namespace PayoutLists {

void ShowOrderDetail(const QString& key)
{
    pop화주오더등록::ShowRegistered(key);
}

// Cuts by fixed position: "20240305143007" becomes "2024-03-05 14:30:07". The seconds are taken
// from the right end. The length is not checked and the separators are written regardless, so an
// empty stamp gives "-- ::".
QString RequestTime(const QString& s)
{
    const QStringView v(s);
    QString t;
    t.reserve(19);
    t.append(v.mid(0, 4)).append(u'-').append(v.mid(4, 2)).append(u'-').append(v.mid(6, 2)).append(u' ');
    t.append(v.mid(8, 2)).append(u':').append(v.mid(10, 2)).append(u':').append(v.right(2));
    return t;
}

} // namespace PayoutLists

namespace {

// Adds a charge to the unpaid sum, kept whole (a half goes to the even neighbour).
void AddUnpaid(double& sum, const QString& pay)
{
    // The running sum is rounded after each addition, not the charge by itself: 10 plus 2.5 gives
    // 12, and a further 2.5 gives 14.
    sum = std::nearbyint(sum + OrderServiceList::Amount(pay));
}

std::vector<OrderServiceList::Column> PayoutColumns()
{
    using C = OrderServiceList::Column;
    // FillRow addresses these by position from 1: the charge is 9, the request time 10, the
    // receipt 11 and the result 12.
    return {{"상차일", 12.58, C::Centre}, {"상차지", 33.25, C::Left},   {"하차지", 33.25, C::Left},
            {"차주", 10.75, C::Centre},   {"연락처", 13.33, C::Left},   {"차량번호", 11, C::Centre},
            {"차종", 11.83, C::Centre},   {"톤수", 11, C::Centre},      {"요금", 14.5, C::Number},
            {"신청시간", 17.37, C::Centre}, {"인수증", 11, C::Centre},  {"결과", 10, C::Centre}};
}

std::vector<OrderServiceList::Column> CombinedColumns()
{
    using C = OrderServiceList::Column;
    // The business number stands fifth here, which moves the phone and what follows it one place
    // on from PayoutColumns; positions cannot be shared between the two lists.
    return {{"상차일", 12.58, C::Centre}, {"상차지", 33.25, C::Left}, {"하차지", 33.25, C::Left},
            {"차주", 10.75, C::Left},     {"사업자번호", 16.62, C::Centre}, {"연락처", 13.33, C::Left},
            {"차량번호", 11, C::Left},    {"차종", 11.83, C::Left},   {"톤수", 11, C::Left},
            {"요금", 14.5, C::Number},    {"결과", 10, C::Centre}};
}

// The panel owns the labels as their parent. They get no geometry here, that comes from
// Form_Resize.
void AddNotes(QWidget* panel, QLabel*& a, QLabel*& b)
{
    a = new QLabel(QStringLiteral("요금 정산시 부가세 10%가 추가되어 결제 됩니다. 현재 화면에 나오는 금액은 "
                                        "부가세가 포함되지 않았습니다."),
                         panel);
    a->setObjectName(QStringLiteral("Label2"));
    b = new QLabel(QStringLiteral("운송료 지급(카드결제)은 별도 설치된 금융결제원 프로그램에서 \"조회\"후 "
                                        "지급하시면 됩니다."),
                         panel);
    b->setObjectName(QStringLiteral("Label3"));
}

} // namespace

frm지급조회::frm지급조회(QWidget* parent)
    : OrderServiceList(QStringLiteral("frm지급조회"), QStringLiteral("지급조회"), QStringLiteral("JIGUB_LIST"),
                       PayoutColumns(), 12, parent)
{
    fillsTotals_ = false; // the totals bar only follows the grid
    buttonWidths_[4] = 1500;
    AddButton(4, QStringLiteral("    인수증 확인"));
    AddNotes(backPanel, Label2, Label3);
    sp->DblClick = [this](int, int row) { OpenOrderDetail(row); };
    // A virtual call made while the base is being constructed does not reach this class's
    // override, so the layout is run here, after AddNotes has created the labels it places.
    Form_Resize();
}

void frm지급조회::Form_Resize()
{
    OrderServiceList::Form_Resize();
    // The two notes stand between the list and the totals bar.
    const double h = Vb::Twips(height());
    // Both notes are measured up from the bottom edge in twips. Their tops lie 300 apart at a
    // height of 270, which leaves 30 between them.
    Label2->setGeometry(Vb::Px(120), Vb::Px(h - 1140), Vb::Px(16000), Vb::Px(270));
    Label3->setGeometry(Vb::Px(120), Vb::Px(h - 840), Vb::Px(16000), Vb::Px(270));
}

std::vector<std::pair<int, double>> frm지급조회::ButtonOffsets() const
{
    // Pairs of button index and offset, listed by place and not by index: button 4 stands between
    // 2 and 3.
    return {{0, 6345}, {1, 5175}, {2, 4005}, {4, 2835}, {3, 1215}};
}

void frm지급조회::버튼배열_Click(int index)
{
    // Button 4 exists in this list alone of the two here; other indexes keep the base behaviour.
    if (index == 4)
        ConfirmReceipts();
    else
        OrderServiceList::버튼배열_Click(index);
}

std::vector<const char*> frm지급조회::Fields() const
{
    // FillRow looks up these names with rec.at, so a renamed field has to be changed in both
    // places.
    return {"IDX", "reqrsltDate", "fromStrtDt", "from1", "to1", "memName", "memPhoneStr", "carNum", "carName",
            "carWeigh", "resultPay", "option3Str", "payRslt"};
}

void frm지급조회::FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum)
{
    // Entry c - 1 belongs to column c: column 1 takes fromStrtDt and column 9 resultPay.
    const char* const texts[] = {"fromStrtDt", "from1", "to1", "memName", "memPhoneStr",
                                 "carNum", "carName", "carWeigh", "resultPay"};
    for (int c = 1; c <= 9; ++c)
        sp->SetText(c, row, rec.at(texts[c - 1]));
    sp->SetText(10, row, PayoutLists::RequestTime(rec.at("reqrsltDate")));
    sp->SetText(11, row, rec.at("option3Str"));
    const QString result = rec.at("payRslt");
    // Three outcomes: "1" is paid, "0" is unpaid and counted, and other values, an empty one
    // included, get a check cell and stay out of the unpaid figures.
    if (result == QLatin1String("1")) {
        SetStateCell(row, QStringLiteral("지급완료"));
    } else if (result == QLatin1String("0")) {
        SetStateCell(row, QStringLiteral("미지급"));
        ++unpaidCount;
        AddUnpaid(unpaidSum, rec.at("resultPay"));
    } else {
        SetCheckCell(row);
    }
    sp->SetCellTag(1, row, rec.at("IDX"));
}

void frm지급조회::OpenOrderDetail(int row)
{
    // A double-click above the first data row passes an empty key.
    PayoutLists::ShowOrderDetail(row >= 1 ? sp->CellTag(1, row).trimmed() : QString());
}

frm통합조회::frm통합조회(const QString& formName, const QString& caption, QWidget* parent)
    // The print title and the export name are "지급조회" for every payout list.
    : OrderServiceList(formName, QStringLiteral("지급조회"), QStringLiteral("TOTAL_LIST"), CombinedColumns(), 0,
                       parent)
{
    fillsTotals_ = false; // the totals bar only follows the grid
    // The base received the shared title as its caption, so the window's own caption is set
    // afterwards.
    setWindowTitle(caption);
    sp->DblClick = [this](int, int row) { OpenOrderDetail(row); };
    Form_Resize();
}

std::vector<const char*> frm통합조회::Fields() const
{
    return {"IDX", "startYear", "startMonth", "startDay", "from1", "to1", "memName", "bizNo", "memPhoneStr",
            "carNum", "carName", "carWeigh", "resultPay", "payRslt"};
}

void frm통합조회::FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum)
{
    // The parts are joined as they come, without padding: "2024", "3" and "5" give "2024-3-5".
    sp->SetText(1, row, rec.at("startYear") + "-" + rec.at("startMonth") + "-" + rec.at("startDay"));
    const char* const texts[] = {"from1", "to1", "memName", "bizNo", "memPhoneStr",
                                 "carNum", "carName", "carWeigh", "resultPay"};
    // Column 1 holds the joined date, so the texts start at column 2: from1 goes to 2 and
    // resultPay to 10.
    for (int c = 2; c <= 10; ++c)
        sp->SetText(c, row, rec.at(texts[c - 2]));
    // There is no check cell in this list: whatever is not "1" counts as unpaid, an empty result
    // too.
    if (rec.at("payRslt") == QLatin1String("1")) {
        sp->SetText(11, row, QStringLiteral("지급완료"));
    } else {
        sp->SetText(11, row, QStringLiteral("미지급"));
        ++unpaidCount;
        AddUnpaid(unpaidSum, rec.at("resultPay"));
    }
    sp->SetCellTag(1, row, rec.at("IDX"));
}

void frm통합조회::OpenOrderDetail(int row)
{
    PayoutLists::ShowOrderDetail(row >= 1 ? sp->CellTag(1, row).trimmed() : QString());
}
