/*
 * Searches postal codes by region name or code and hands the picked row to the address boxes of
 * another window. 찾아보기() fills the grid, keeping a shorter address of each row as a cell tag, and
 * WriteBack() sends that tag and the postal code on. The text in 주소구분 decides the receiver: boxes
 * given to SetTarget() come first, then the function registered in WriteBackWindows(). The code
 * and its target therefore have to be set before the user can pick.
 */
#include "masterdata/pop주소찾기.h"

#include "shellui/pop우편번호.h"

#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "controls/rTextBox.h"
#include "shell/Db.h"
#include "shell/Func.h"
#include "shell/Seams.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using Vbc::Px;

namespace {

// Joins the parts with one blank each and trims both ends only (an empty middle part leaves two).
QString JoinParts(const QStringList& parts)
{
    return parts.join(QLatin1Char(' ')).trimmed();
}

} // namespace

pop주소찾기::pop주소찾기(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("주소찾기"));

    SSPanel7 = new rPanel(this);
    SSPanel7->Move(0, 0, 8265, 6360);
    SSPanel4 = new rPanel(SSPanel7);
    SSPanel4->Move(120, 120, 8040, 975);

    MyLabel1_1 = new rLabel(SSPanel4);
    MyLabel1_1->Move(120, 150, 1335, 300);
    MyLabel1_1->SetCaption(QStringLiteral("지역명(동)"));
    지역명 = new MyText(SSPanel4);
    지역명->setFrame(true); // visible while empty and unfocused
    지역명->setGeometry(Px(1530), Px(150), Px(5025), Px(300));
    지역명->SetMaxlength(20);
    지역명->SetIMEMode(10);

    MyLabel1_3 = new rLabel(SSPanel4);
    MyLabel1_3->Move(120, 525, 1335, 300);
    MyLabel1_3->SetCaption(QStringLiteral("우편번호"));
    우편번호 = new MyText(SSPanel4);
    우편번호->setFrame(true); // visible while empty and unfocused
    우편번호->setGeometry(Px(1530), Px(525), Px(5025), Px(300));
    우편번호->SetTextType(3);
    우편번호->SetMaxlength(8);
    우편번호->SetIMEMode(3);

    auto* search = new rButton(SSPanel4);
    search->Move(6720, 120, 1215, 720);
    search->SetCaption(QStringLiteral("검색"));
    search->Click = [this] { 찾아보기(); };
    버튼 = {search};

    sp = new Spread(SSPanel7);
    sp->Move(120, 1200, 8040, 4650);
    sp->SetMaxCols(2);
    sp->SetMaxRows(0);
    sp->SetText(1, 0, QStringLiteral("우편번호"));
    sp->SetText(2, 0, QStringLiteral("지역명"));
    sp->SetColWidth(1, 9.5);
    sp->SetColWidth(2, 51);
    sp->SetOperationMode(OperationMode::RowMode);

    Label1 = new QLabel(QStringLiteral("※ 검색후 내용을 더블클릭 하십시오."), SSPanel7);
    Label1->setGeometry(Px(120), Px(6000), Px(3300), Px(180) + 4);

    // Outside the client area: the opener's write-back code.
    주소구분 = new QLineEdit(this);
    주소구분->setGeometry(Px(120), Px(6600), Px(600), Px(300));

    pop우편번호::WireSearchKeys(*지역명, *우편번호, *sp, [this] { 찾아보기(); }, [this](int row) { WriteBack(row); });

    setFixedSize(Px(8265), Px(6360));
    if (frmMain::exists()) {
        const QPoint origin = frmMain::instance().pos();
        move(origin + QPoint(Px(1320), Px(3090)));
    }
}

pop주소찾기::~pop주소찾기() = default;

bool pop주소찾기::IsWriteBackCode(const QString& code)
{
    // A code added for a new window has to be listed here as well, or WriteBack() closes without
    // writing, even when SetTarget() was called for it.
    static const QStringList codes{"1", "2", "3", "5", "6", "8"};
    return codes.contains(code);
}

std::map<QString, pop주소찾기::WriteBackWindow>& pop주소찾기::WriteBackWindows()
{
    // Built on first use, so registrations made during the static initialisation of other source
    // files find the map ready.
    static std::map<QString, WriteBackWindow> windows;
    return windows;
}

namespace {
const bool kResetWriteBackWindows = modMain::AtReset([] { pop주소찾기::WriteBackWindows().clear(); });
} // namespace

void pop주소찾기::SetTarget(const QString& code, rTextBox* postalBox, rTextBox* addressBox)
{
    QPointer<rTextBox> postal(postalBox), address(addressBox);
    // The lambdas hold guarded pointers, so they can outlive the boxes. They also hide the box
    // type: WriteBack() calls rTextBox and MyText targets alike. Setting a code again replaces its
    // earlier boxes.
    targets_[code] = Target{[postal](const QString& t) { if (postal) postal->SetText(t); },
                            [address](const QString& t) { if (address) address->SetText(t); }};
}

void pop주소찾기::SetTarget(const QString& code, MyText* postalBox, MyText* addressBox)
{
    QPointer<MyText> postal(postalBox), address(addressBox);
    targets_[code] = Target{[postal](const QString& t) { if (postal) postal->SetText(t); },
                            [address](const QString& t) { if (address) address->SetText(t); }};
}

bool pop주소찾기::SearchFromBox(rTextBox& addressBox, rTextBox& postalBox, const QString& code, QWidget* parent)
{
    // Exactly one word: splitting at blanks gives one piece (an empty box gives none).
    const QStringList pieces = addressBox.Text().split(QLatin1Char(' '));
    // Splitting an empty text still gives one piece, an empty one, so the second test is what
    // turns an empty box away. "역삼동" passes; "역삼동 " splits into two pieces and does not.
    if (pieces.size() != 1 || pieces.front().isEmpty())
        return false;
    {
        pop주소찾기 pop(parent);
        pop.주소구분->setText(code);
        pop.SetTarget(code, &postalBox, &addressBox);
        pop.지역명->SetText(pieces.front());
        // Searching before the dialog opens lets it appear with its rows filled, and showEvent()
        // then puts the focus on the grid.
        pop.찾아보기();
        seams().ExecDialog(pop);
    }
    // Runs whether or not a row was picked. The text is read again because the write-back may have
    // replaced it, and the trailing blank makes the next call return false, so the user can type
    // on without a new search.
    addressBox.SetText(addressBox.Text() + QLatin1Char(' '));
    addressBox.SetSelStart(short(addressBox.Text().size()));
    return true;
}

void pop주소찾기::찾아보기()
{
    const QString region = 지역명->TextVal(), postal = 우편번호->TextVal();
    if (!pop우편번호::SearchTextGiven(region, postal, 지역명))
        return;
    // From here a failed read leaves the grid empty, while a refused search text above keeps the
    // earlier rows.
    sp->SetMaxRows(0);
    Recordset rs;
    if (!pop우편번호::OpenPostCodes(rs, region, postal))
        return;
    sp->SetReDraw(false);
    sp->SetMaxRows(rs.RecordCount());
    int row = 0;
    while (!rs.Eof()) {
        ++row;
        const QString sido = rs.Text("SIDO"), gugun = rs.Text("GUGUN"), dong = rs.Text("DONG");
        sp->SetText(1, row, Func::FilterPostcode(rs.Text("ZIPCODE")));
        sp->SetText(2, row, JoinParts({sido, gugun, dong, rs.Text("BLDG"), rs.Text("BUNJI")}));
        // The tag leaves out BLDG and BUNJI: a row shown as "서울 강남구 역삼동 타워 12" writes back only
        // "서울 강남구 역삼동".
        sp->SetCellTag(1, row, JoinParts({sido, gugun, dong}));
        rs.MoveNext();
    }
    sp->SetMaxRows(row);
    sp->SetReDraw(true);
    rs.Close();
}

void pop주소찾기::WriteBack(int row)
{
    if (row < 1 || row > sp->MaxRows())
        return;
    const QString postal = sp->GetText(1, row).trimmed();
    const QString address = sp->CellTag(1, row).trimmed();
    const QString code = 주소구분->text();
    // The picked fields are set only for a listed code; with another one they keep their values
    // and the window just closes.
    if (IsWriteBackCode(code)) {
        picked = true;
        picked우편번호 = postal;
        picked주소 = address;
        auto it = targets_.find(code);
        if (it != targets_.end()) {
            it->second.setPostal(postal);
            it->second.setAddress(address);
        } else if (auto w = WriteBackWindows().find(code); w != WriteBackWindows().end() && w->second) {
            accept(); // closed before the window that takes the pick may come to the front
            w->second(postal, address);
            return;
        }
    }
    accept();
}

void pop주소찾기::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!지역명->TextVal().isEmpty())
        sp->setFocus();
    else
        지역명->setFocus();
}

void pop주소찾기::keyPressEvent(QKeyEvent* e)
{
    // No Esc, and Enter is the boxes' and the grid's own.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // QDialog's own handler would close on Esc and press a default button on Enter; accepting
        // the event also keeps it from travelling on to the parent.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
