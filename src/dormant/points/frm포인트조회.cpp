/*
 * Shows point entries with a running balance and the total for the chosen period. Picking a client
 * in the type-ahead box loads its accounts into two combo boxes that run in parallel, one for IDs
 * and one for phone numbers. menu_find then narrows the query by account, else by client, else
 * takes the whole company, and fills the grid by column code. The grid is for reading; withdrawals
 * are made in a pop-up, after which the list is loaded again.
 */
#include "dormant/points/frm포인트조회.h"

#include "controls/IniColumnLayout.h"
#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/points/PointsGrid.h"
#include "dormant/points/pop포인트출금.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QFrame>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include <cmath>

#include <array>

using namespace modMain;

namespace {

struct Designed {
    const char* title;
    double width;
    const char* field;
    HAlign align;
    bool number;
};
// The index plus one is the column code. A title need not match its field: 거래처명 reads 거래처 and 구분
// reads gubun.
const std::array<Designed, frm포인트조회::kColumns> kDesigned = {{
    {"날짜", 13, "날짜", HAlign::Center, false},      {"거래처명", 19, "거래처", HAlign::Left, false},
    {"아이디", 16.37, "아이디", HAlign::Left, false},  {"추천한 자", 16.37, "추천인", HAlign::Left, false},
    {"내용", 30.5, "내용", HAlign::Left, false},      {"차량톤수", 11.25, "차량톤수", HAlign::Center, false},
    {"운송료", 13, "운송료", HAlign::Right, true},     {"구분", 9.33, "gubun", HAlign::Center, false},
    {"포인트", 13, "포인트", HAlign::Right, true},     {"잔액", 13, "잔액", HAlign::Right, true},
}};

const IniColumnLayout::PresentationTable& Presentation()
{
    static const IniColumnLayout::PresentationTable t = [] {
        IniColumnLayout::PresentationTable p;
        // Taken from the same table as the constructor's columns, so a stored layout and the
        // designed one present a column alike.
        for (int c = 1; c <= frm포인트조회::kColumns; ++c) {
            const Designed& d = kDesigned[size_t(c - 1)];
            p.insert(QString::number(c), PointsGrid::Presented(d.number, d.align));
        }
        return p;
    }();
    return t;
}

// A LIKE pattern for names that begin with the typed text.
QString LikeStart(const QString& typed)
{
    QString t = typed;
    // The backslash has to be doubled first, otherwise the ones added for % and _ would be doubled
    // as well. Typing 50% gives 50\%%, where the last sign alone is a wildcard. ShipperClients
    // names the backslash as its escape character.
    t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return t + '%';
}

} // namespace

frm포인트조회::frm포인트조회(QWidget* parent) : QWidget(parent)
{
    Vbc::MarkAsForm(this);
    setWindowTitle(QStringLiteral("포인트조회"));
    setFont(Vbc::Font("굴림", 9));
    SSPanel7 = new QFrame(this);
    SSPanel4 = new QFrame(SSPanel7);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    auto label = [](QWidget* parent, const char* caption, double left, double width) {
        auto* l = new rLabel(parent);
        l->SetCaption(QString::fromUtf8(caption));
        l->Move(left, 120, width, 345);
    };
    label(SSPanel4, "조회기간", 120, 1000);
    for (int i = 0; i < 2; ++i) {
        mskeday[i] = new rDatePicker(SSPanel4);
        mskeday[i]->setGeometry(Vb::Px(1180 + i * 1670), Vb::Px(120), Vb::Px(1600), Vb::Px(345));
    }
    label(SSPanel4, "거래처명", 4560, 1000);
    거래처명 = new rTextBox(SSPanel4);
    거래처명->SetIMEMode(10);
    거래처명->SetBackColor(QColor(0xFF, 0xFF, 0xCD));
    거래처명->Move(5620, 120, 2200, 345);
    label(SSPanel4, "아이디", 7900, 900);
    아이디 = new QComboBox(SSPanel4);
    아이디->setGeometry(Vb::Px(8860), Vb::Px(120), Vb::Px(1900), Vb::Px(345));
    label(SSPanel4, "포인트합계", 12120, 1100);
    포인트합계 = new rTextBox(SSPanel4);
    포인트합계->SetTextType(5);
    포인트합계->SetLocked(true);
    포인트합계->SetBackColor(QColor(0xC0, 0xC0, 0xC0));
    포인트합계->Move(13280, 120, 1800, 345);
    // Just the indexes 0, 5 and 3 get a button, which is why cmdArr_Click checks the slot for null
    // before using it.
    const std::array<std::pair<int, const char*>, 3> buttons = {{{0, "  조회"}, {5, "    포인트 출금"}, {3, "  닫 기"}}};
    // The 0 for the close button is a placeholder; Form_Resize puts it at the right edge.
    const double lefts[] = {10900, 15200, 0};
    for (size_t b = 0; b < buttons.size(); ++b) {
        const int i = buttons[b].first;
        cmdArr[i] = new rButton(SSPanel4);
        cmdArr[i]->Index = i;
        cmdArr[i]->SetCaption(QString::fromUtf8(buttons[b].second));
        cmdArr[i]->Move(lefts[b], 90, b == 1 ? 1700 : 1150, 420);
        cmdArr[i]->Click = [this, i] { cmdArr_Click(i); };
    }
    auto second = [this](const char* caption, double left) {
        auto* l = new rLabel(SSPanel4);
        l->SetCaption(QString::fromUtf8(caption));
        l->Move(left, 540, 1000, 345);
    };
    second("휴대폰", 7900);
    second("검색품목", 120);
    검색품목 = new rTextBox(SSPanel4);
    검색품목->Move(1180, 540, 3150, 345);
    PointsGrid::FindOnEnter(*검색품목, [this] { menu_find(); });
    휴대폰 = new QComboBox(SSPanel4);
    휴대폰->setGeometry(Vb::Px(8860), Vb::Px(540), Vb::Px(1900), Vb::Px(345));
    // A child of the window and not of the panel, so the panel's edge does not clip the list of
    // names.
    lstCode = new ListBox(this);
    lstCode->hide();
    // activated fires on a user's choice and not on setCurrentIndex, so the two boxes can set each
    // other without a loop.
    connect(아이디, &QComboBox::activated, this, [this](int i) { 휴대폰->setCurrentIndex(i); });
    connect(휴대폰, &QComboBox::activated, this, [this](int i) { 아이디->setCurrentIndex(i); });

    sp = new Spread(SSPanel7);
    sp->SetMaxCols(kColumns);
    for (int c = 1; c <= kColumns; ++c) {
        const Designed& d = kDesigned[size_t(c - 1)];
        sp->SetHeaderText(c, 0, QString::fromUtf8(d.title));
        sp->SetColWidth(c, d.width);
        if (d.number)
            sp->Column(c).SetType(CellType::Number).SetNumber(0, true);
        sp->Column(c).SetHAlign(d.align).SetVAlign(VAlign::Center);
    }
    spb = new Spread(SSPanel7);
    PointsGrid::SetUpList(*sp, *spb);
    spb->SetMaxCols(2);
    const QDate today = Today();
    mskeday[0]->SetDate(QDate(today.year(), today.month(), 1));
    mskeday[1]->SetDate(today);
    sp->SetReDraw(false);
    // Redraw is off around this, so the columns do not visibly jump from the designed places to
    // the stored ones.
    IniColumnLayout::LoadColumnLayout(*sp, kLayout, Presentation());
    sp->SetReDraw(true);

    PointsGrid::KeepLayout(*sp, *spb, kLayout);
    sp->MouseDown = [this](short&, short&, float& x, float& y) {
        int c = -1, r = -1;
        sp->CellAt(x, y, c, r);
        sp->SetOperationMode(r >= 1 && (c == 9 || c == 10) ? OperationMode::Normal : OperationMode::ExtendedSelect);
    };

    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool all) { return PointsGrid::ShipperClients(all, LikeStart(value)); };
    // Emptying the client name drops its accounts too. An ID left behind would still steer the
    // search, since menu_find puts the account before the client.
    o.changing = [this](const QString& value) {
        if (value.trimmed().isEmpty()) {
            sp->SetMaxRows(0);
            아이디->clear();
            휴대폰->clear();
        }
    };
    o.picked = [this](const QString&) {
        LoadAccounts();
        // Two items mean the blank one and a single account, which LoadAccounts has already
        // selected. With none or several, the focus moves on to the account box.
        if (아이디->count() == 2)
            거래처명->SetFocus();
        else
            아이디->setFocus();
    };
    o.enter = modSpdSearch::EnterDoesNothing;
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*거래처명, *lstCode, o);
    resize(clientSize());
    Form_Resize();
}

QSize frm포인트조회::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

void frm포인트조회::RunMember(const QString& name)
{
    if (name == QLatin1String("menu_find"))
        menu_find();
}

void frm포인트조회::Form_Resize()
{
    if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
        resize(clientSize());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    SSPanel7->setGeometry(0, 0, width(), height());
    const double inner = std::max(0.0, w - 255);
    SSPanel4->setGeometry(Vb::Px(120), Vb::Px(120), Vb::Px(inner), Vb::Px(1005));
    cmdArr[3]->Move(std::max(0.0, inner - 1185), 90, 1150, 420);
    // The list starts at 1215 and ends 600 above the bottom. The totals bar starts at h - 495,
    // which leaves a gap of 105 twips.
    sp->Move(120, 1215, inner, std::max(0.0, h - 1215 - 600));
    spb->Move(120, h - 495, inner, 390);
    // Grid positions again, not codes: the second and fifth column take up the spare width.
    PointsGrid::ShareSpareWidth(*sp, {2, 5});
    sp->SetRowHeight(-1, gRowHeight);
}

void frm포인트조회::cmdArr_Click(int index)
{
    if (!cmdArr[index] || !cmdArr[index]->isEnabled())
        return;
    switch (index) {
    case 0: menu_find(); break;
    case 3: close(); break;
    case 5:
        pop포인트출금::ShowModal(this);
        // The pop-up's outcome is not asked for; the list is reloaded either way.
        menu_find();
        break;
    default: break;
    }
}

void frm포인트조회::LoadAccounts()
{
    아이디->clear();
    휴대폰->clear();
    // The blank first item stands for no particular account. With it selected, menu_find falls
    // back to the client name.
    아이디->addItem(QString());
    휴대폰->addItem(QString());
    Recordset rs;
    // If the accounts cannot be read, both boxes are left with the blank item.
    if (!PointsGrid::OpenShipperAccounts(rs, 거래처명->TextVal().trimmed()))
        return;
    // Each record adds one item to both boxes, even when the phone is empty, so an index means the
    // same account in either.
    while (!rs.Eof()) {
        아이디->addItem(rs.Text(QStringLiteral("화주아이디")));
        휴대폰->addItem(rs.Text(QStringLiteral("휴대폰")));
        rs.MoveNext();
    }
    // A sole account is selected at once. Both boxes are set by hand because setCurrentIndex does
    // not raise the signal that links them.
    if (아이디->count() == 2) {
        아이디->setCurrentIndex(1);
        휴대폰->setCurrentIndex(1);
    }
}

void frm포인트조회::menu_find()
{
    sp->SetMaxRows(0);
    PointsGrid::RedrawOff redraw(*sp);
    // The balance of an entry: its own points and those of every older entry under the same
    // condition (withdrawals count negative in the view), whatever their date.
    QString inner = QStringLiteral("select v.rank, v.날짜, v.거래처, v.아이디, v.추천인, v.내용, v.차량톤수, v.운송료, "
                                   "v.gubun, v.포인트, sum(v.포인트) over (order by v.rank desc range between "
                                   "unbounded preceding and current row) as 잔액 from vw_포인트 v "
                                   "where v.회사아이디 = ?");
    // The values must be added in the order of the question marks: company, then account or
    // client, then the two dates.
    QVariantList params{gCompanyId};
    const QString id = 아이디->currentText().trimmed();
    const QString client = 거래처명->TextVal().trimmed();
    // A chosen account outranks the client name; with both empty, the whole company is listed.
    if (!id.isEmpty()) {
        inner += QStringLiteral(" and v.아이디 = ?");
        params << id;
    } else if (!client.isEmpty()) {
        inner += QStringLiteral(" and v.거래처 = ?");
        params << client;
    }
    // The period is applied outside the inner query, because the running sum must first see the
    // older entries. With entries of 100, -30 and 50 from oldest to newest the balances are 100,
    // 70 and 120, and a period covering the last two still shows 70 and 120. The lowest rank, the
    // newest entry, comes first.
    const QString sql = "select * from (" + inner + ") x where x.날짜 between ? and ? order by x.rank";
    params << mskeday[0]->Date().toString(QStringLiteral("yyyy-MM-dd"))
           << mskeday[1]->Date().toString(QStringLiteral("yyyy-MM-dd"));
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    ColumnResult rows;
    // On failure the grid stays empty, the total keeps its former text, and the guard still turns
    // redraw back on.
    if (!run.Run(gCentralDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    sp->LoadRows(rows, PointsGrid::MapByCode(*sp, rows, kColumns, [](int code) { return kDesigned[size_t(code - 1)].field; }));
    sp->SetRowHeight(-1, gRowHeight);
    // The sum in ten-thousandths, exactly.
    const int pointsField = rows.FieldIndex(QStringLiteral("포인트"));
    // Each value is turned into whole ten-thousandths before adding, so binary fractions do not
    // build up: 0.1 and 0.2 become 1000 and 2000, together 3000, shown as 0.3. The total covers
    // the loaded period, unlike the balance column.
    qint64 sum = 0;
    for (int r = 0; r < rows.RowCount(); ++r)
        sum += qint64(std::llround(rows.Number(r, pointsField) * 10000));
    // A sum of zero leaves the box empty. Whole sums are printed without decimals, so stripping
    // trailing zeros touches fractions alone: 25000 gives "2.5000" and then "2.5", while 1000000
    // gives "100" and keeps its zeros.
    포인트합계->SetText(sum == 0 ? QString()
                                : (sum % 10000 == 0 ? QString::number(sum / 10000)
                                                    : QString::number(double(sum) / 10000, 'f', 4)
                                                          .remove(QRegularExpression(QStringLiteral("0+$")))));
}
