/*
 * Maintains the accounts that the central table 화주아이디 holds for one client of the company. Showing
 * the window lists the client's accounts; a click on a row reads that account again into the entry
 * boxes, and a completed save or delete empties them. The hidden box 선택아이디 is the mode switch:
 * when it is filled, 저장() updates, and when it is empty, 저장() inserts a new account. An insert
 * also needs duplicateChecked_, which typing in the id box clears and a passed 중복확인 sets.
 */
#include "masterdata/pop화주아이디.h"

#include "controls/MyText.h"
#include "controls/RecordPick.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "masterdata/FormParts.h"
#include "shell/Db.h"
#include "shell/Seams.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

using Vbc::Px;
using FormParts::Ask;
using FormParts::Say;
using modMain::gCentralDb;
using modMain::gCompanyId;

namespace {


// Null gives an empty text; a value that does not convert to a date and time is shown as it came
// rather than lost.
QString RegisteredAt(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const QDateTime t = v.toDateTime();
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : v.toString();
}

} // namespace

const QStringList& pop화주아이디::BankNames()
{
    // The blank first entry has to stay at index 0: ShowAccount() falls back to it for a bank name
    // that is not listed. The order is also that of the combo box, which is filled from this list.
    static const QStringList banks{
        "", "농협", "신협", "KB국민은행", "우체국", "신한은행", "우리은행", "외환은행", "하나은행", "수협중앙회",
        "기업은행", "SC제일은행", "KDB산업은행", "한국씨티은행", "새마을금고", "경남은행", "광주은행", "대구은행",
        "부산은행", "전북은행", "제주은행"};
    return banks;
}

pop화주아이디::pop화주아이디(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("화주아이디"));
    SSPanel7 = new rPanel(this);
    SSPanel7->Move(0, 0, 8745, 8160);
    SSPanel4 = new rPanel(SSPanel7);
    SSPanel4->Move(120, 120, 8505, 3075);

    // Places inside the input area (twips from SSPanel7 less the area's corner).
    auto place = [](auto* w, double l, double t, double wd, double h) {
        // The input area starts at 120, 120, so a box designed at 1530, 870 is placed at 1410, 750
        // inside it.
        w->setGeometry(Px(l - 120), Px(t - 120), Px(wd), Px(h));
    };
    auto button = [this](const QString& caption, double l, double t, double w, double h, int index) {
        auto* b = new rButton(SSPanel4);
        b->Move(l - 120, t - 120, w, h);
        b->SetCaption(caption);
        b->Click = [this, index] {
            switch (index) {
            case 0: reject(); break;
            case 1: 저장(); break;
            case 2: 삭제(); break;
            case 3: CheckShipperIdDuplicate(); break;
            }
        };
        return b;
    };
    // The last argument picks the case of the switch above and equals the button's place in 버튼.
    버튼 = {button("닫기", 7170, 120, 1215, 600, 0), button("저장", 120, 120, 1215, 600, 1),
            button("삭제", 1380, 120, 1215, 600, 2), button("중복확인", 4350, 870, 1365, 330, 3)};

    auto label = [this](const QString& caption, double l, double t) {
        auto* lb = new rLabel(SSPanel4);
        lb->Move(l - 120, t - 120, 1335, 300);
        lb->SetCaption(caption);
        MyLabel1.push_back(lb);
    };
    auto text = [this, &place](double l, double t, int ime) {
        auto* box = new MyText(SSPanel4);
        box->setFrame(true); // visible while empty and unfocused
        place(box, l, t, 2625, 300);
        box->SetIMEMode(ime);
        return box;
    };
    label("화주아이디", 120, 870);
    화주아이디 = text(1530, 870, 10);
    화주아이디->SetMaxlength(20);
    label("비밀번호", 120, 1245);
    비밀번호 = text(1530, 1245, 3);
    비밀번호->SetPasswordChar(QStringLiteral("*"));
    label("사업자번호", 120, 1620);
    사업자번호 = text(1530, 1620, 3);
    label("화주명", 120, 1980);
    화주명 = text(1530, 1980, 0);
    label("연락처", 120, 2340);
    연락처 = text(1530, 2340, 3);
    label("포인트", 120, 2730);
    label("핸드폰번호", 4350, 1260);
    핸드폰번호 = text(5760, 1260, 3);
    label("은행명", 4350, 1620);
    은행명 = new rComboBox(SSPanel4);
    은행명->Move(5760 - 120, 1620 - 120, 2625, 0);
    for (const QString& bank : BankNames())
        은행명->AddItem(bank);
    은행명->LostFocus = [this] { 은행명->closePanel(); };
    label("계좌번호", 4350, 1980);
    계좌번호 = text(5760, 1980, 3);
    label("예금주", 4350, 2340);
    예금주 = text(5760, 2340, 10);
    chk포인트 = new QCheckBox(QStringLiteral("포인트 지급대상"), SSPanel4);
    place(chk포인트, 1530, 2730, 1845, 255);
    // Qt stacks later siblings above earlier ones; this lifts the combo box over 계좌번호 and 예금주,
    // which were created after it.
    은행명->raise();

    // A check holds only for the id it was made for, so a key press here voids it.
    화주아이디->KeyPress = [this](short&) { duplicateChecked_ = false; };

    sp = new Spread(SSPanel7);
    sp->Move(120, 3240, 8505, 4770);
    sp->SetMaxCols(3);
    sp->SetMaxRows(0);
    sp->SetText(1, 0, QStringLiteral("등록일시"));
    sp->SetText(2, 0, QStringLiteral("화주아이디"));
    sp->SetText(3, 0, QStringLiteral("휴대폰"));
    sp->SetColWidth(1, 20.25);
    sp->SetColWidth(2, 17.62);
    sp->SetColWidth(3, 13.83);
    sp->SetOperationMode(OperationMode::RowMode);
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->GetText(2, row).trimmed(); });
    sp->Click = [this](int col, int row) { GridClick(col, row); };

    선택아이디 = new QLineEdit(this);
    선택아이디->setGeometry(Px(120), Px(8400), Px(600), Px(300));

    setFixedSize(Px(8745), Px(8160));
    if (frmMain::exists())
        move(frmMain::instance().pos() + QPoint(Px(1320), Px(3090)));
    duplicateChecked_ = true;
}

pop화주아이디::~pop화주아이디() = default;

QString pop화주아이디::client() const
{
    // Asked anew on each call, so the statements follow the opener's current name; without a
    // callback the name is empty. Together with gCompanyId it limits the list, the loading, the
    // update and the delete to this client's rows.
    return ClientName ? ClientName().trimmed() : QString();
}

void pop화주아이디::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    불러오기();
    if (!화주아이디->TextVal().isEmpty())
        sp->setFocus();
    else
        화주아이디->setFocus();
}

void pop화주아이디::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close this pop-up, and Enter presses no default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void pop화주아이디::불러오기()
{
    // The old rows go first, so a failed read leaves an empty list rather than an outdated one.
    sp->SetMaxRows(0);
    Recordset rs;
    if (!Runner().Open(rs, gCentralDb,
                       "select 등록일시, 화주아이디, 휴대폰 from 화주아이디 where 회사아이디 = ? and 거래처명 = ? "
                       "order by 화주아이디",
                       {gCompanyId, client()}))
        return;
    sp->SetReDraw(false);
    sp->SetMaxRows(rs.RecordCount());
    int row = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++row;
        sp->SetText(1, row, RegisteredAt(rs.Value("등록일시")));
        sp->SetText(2, row, rs.Text("화주아이디"));
        sp->SetText(3, row, rs.Text("휴대폰"));
    }
    // RecordCount() only sized the grid in advance; row holds what was really read, and the grid
    // is cut to it.
    sp->SetMaxRows(row);
    sp->SetReDraw(true);
}

void pop화주아이디::CheckShipperIdDuplicate()
{
    const QString id = 화주아이디->TextVal().trimmed();
    if (id.isEmpty()) {
        Say(QStringLiteral("화주아이디를 입력해주세요."));
        화주아이디->setFocus();
        return;
    }
    Recordset rs;
    // No company or client in the condition: an id has to be unique over the whole table.
    if (!Runner().Open(rs, gCentralDb, "select 1 from 화주아이디 where 화주아이디 = ? limit 1", {id}))
        return;
    if (rs.Eof()) {
        duplicateChecked_ = true;
        Say(QStringLiteral("사용하셔도 좋은 아이디입니다."));
    } else {
        Say(QStringLiteral("이미 사용중인 아이디입니다."));
        화주아이디->setFocus();
    }
}

void pop화주아이디::저장()
{
    const QString id = 화주아이디->TextVal().trimmed();
    // Decides between insert and update, and with that whether the duplicate check and a password
    // are required.
    const bool isNew = 선택아이디->text().trimmed().isEmpty();
    const QString password = 비밀번호->Text();
    if (id.isEmpty())
        return Say(QStringLiteral("화주 아이디가 선택되지 않았습니다."));
    if (isNew && !duplicateChecked_)
        return Say(QStringLiteral("중복확인을 눌러주세요."));
    // A loaded account's stored password is never shown: an empty box keeps it.
    if (isNew && password.isEmpty()) {
        Say(QStringLiteral("비밀번호가 입력되지 않았습니다."));
        비밀번호->setFocus();
        return;
    }
    if (화주명->TextVal().trimmed().isEmpty()) {
        Say(QStringLiteral("화주명을 입력해주세요."));
        화주명->setFocus();
        return;
    }
    if (!Ask(QStringLiteral("저장하시겠습니까?")))
        return;

    const QString bank = 은행명->Text();
    const int points = chk포인트->isChecked() ? 1 : 0;
    Runner run;
    if (isNew) {
        int inserted = 0;
        // The unique id index decides a race with another workstation: nothing is overwritten.
        if (!run.Execute(gCentralDb,
                         "insert into 화주아이디 (등록일시, 회사아이디, 거래처명, 사업자번호, 상차권역, 상차지, 화주아이디, "
                         "화주비밀번호, 전화번호, 휴대폰, 은행명, 계좌번호, 예금주, 추천인, 포인트사용여부) "
                         "values (localtimestamp, ?, ?, ?, '', '', ?, ?, ?, ?, ?, ?, ?, '', ?) on conflict do nothing",
                         {gCompanyId, client(), 사업자번호->TextVal(), id, password, 연락처->TextVal(),
                          핸드폰번호->TextVal(), bank, 계좌번호->TextVal(), 예금주->TextVal(), points},
                         &inserted))
            return;
        // With "on conflict do nothing" a taken id is no error to the database; the zero count is
        // the only sign of it. The entries stay, and the cleared flag demands a new 중복확인 before
        // the next attempt.
        if (inserted == 0) {
            duplicateChecked_ = false;
            Say(QStringLiteral("이미 사용중인 아이디입니다."));
            화주아이디->setFocus();
            return;
        }
    } else {
        QString sql = "update 화주아이디 set 사업자번호 = ?, 전화번호 = ?, 휴대폰 = ?, 은행명 = ?, 계좌번호 = ?, "
                      "예금주 = ?, 포인트사용여부 = ?";
        QVariantList params{사업자번호->TextVal(), 연락처->TextVal(), 핸드폰번호->TextVal(), bank,
                            계좌번호->TextVal(), 예금주->TextVal(), points};
        // Placeholders are matched by position, so the password has to be appended after the seven
        // set values and before the three keys: 11 parameters with it, 10 without.
        if (!password.isEmpty()) {
            sql += ", 화주비밀번호 = ?";
            params << password;
        }
        sql += " where 회사아이디 = ? and 거래처명 = ? and 화주아이디 = ?";
        params << gCompanyId << client() << id;
        if (!run.Execute(gCentralDb, sql, params))
            return;
    }
    // A failed write returns above and keeps the entries. Emptying 선택아이디 turns the window back to
    // entering a new account, and reading again puts an inserted row at its sorted place.
    ClearFields();
    불러오기();
}

void pop화주아이디::삭제()
{
    const QString id = 화주아이디->TextVal().trimmed();
    if (id.isEmpty())
        return Say(QStringLiteral("화주 아이디가 선택되지 않았습니다."));
    if (!Ask(QStringLiteral("삭제하시겠습니까?")))
        return;
    if (!Runner().Execute(gCentralDb, "delete from 화주아이디 where 회사아이디 = ? and 거래처명 = ? and 화주아이디 = ?",
                          {gCompanyId, client(), id}))
        return;
    // The list is adjusted without reading it again. The row is matched without regard to case,
    // and the row count is lowered separately after DeleteRows().
    for (int row = sp->MaxRows(); row >= 1; --row) {
        if (sp->GetText(2, row).trimmed().compare(id, Qt::CaseInsensitive) == 0) {
            sp->DeleteRows(row, 1);
            sp->SetMaxRows(sp->MaxRows() - 1);
            break;
        }
    }
    ClearFields();
    sp->setFocus();
}

void pop화주아이디::GridClick(int, int row)
{
    // a read that fails leaves the account shown, with its row selected again
    pick_->Take(row, [this](const QString& id) {
        Recordset rs;
        if (!Runner().Open(rs, gCentralDb,
                           "select 화주아이디, 사업자번호, 거래처명, 전화번호, 휴대폰, 포인트사용여부, 은행명, 계좌번호, 예금주 "
                           "from 화주아이디 where 회사아이디 = ? and 거래처명 = ? and 화주아이디 = ?",
                           {gCompanyId, client(), id}))
            return false;
        // An account deleted since the list was read is treated like a failed read, so the boxes
        // keep what they show.
        if (rs.Eof())
            return false;
        ShowAccount(rs);
        return true;
    });
}

void pop화주아이디::ShowAccount(const Recordset& rs)
{
    화주아이디->SetText(rs.Text("화주아이디"));
    // From here 저장() updates instead of inserting, and takes the emptied password box as "keep the
    // stored one".
    선택아이디->setText(rs.Text("화주아이디"));
    비밀번호->SetText(QString()); // the stored password stays in the table
    사업자번호->SetText(rs.Text("사업자번호"));
    화주명->SetText(rs.Text("거래처명"));
    연락처->SetText(rs.Text("전화번호"));
    핸드폰번호->SetText(rs.Text("휴대폰"));
    chk포인트->setChecked(rs.Number("포인트사용여부") != 0);
    const QString bank = rs.Text("은행명");
    // Walks from the last entry down: "신협" stops at index 2, and a name not in the list runs down
    // to 0, the blank entry.
    int index = BankNames().size() - 1;
    while (index > 0 && BankNames().at(index) != bank)
        --index;
    은행명->SetListIndex(short(index));
    은행명->SetText(BankNames().at(index));
    계좌번호->SetText(rs.Text("계좌번호"));
    예금주->SetText(rs.Text("예금주"));
}

void pop화주아이디::ClearFields()
{
    선택아이디->clear();
    // Keeps the row picker in step with 선택아이디: no account is on display any more.
    pick_->Showing(QString());
    for (MyText* box : {화주아이디, 비밀번호, 사업자번호, 화주명, 연락처, 핸드폰번호, 계좌번호, 예금주})
        box->SetText(QString());
    은행명->SetListIndex(-1);
    은행명->SetText(QString());
    chk포인트->setChecked(false);
    // The next new id has to pass 중복확인 first; the update branch ignores the flag, so a loaded
    // account is not held up by it.
    duplicateChecked_ = false;
}
