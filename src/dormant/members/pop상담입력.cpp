/*
 * Edits one consultation note in a frameless dialog. The first show takes the note number from the
 * member window and either loads that row or presets today's date. Saving checks the fields,
 * inserts or updates depending on whether the number is blank, has the member window rebuild its
 * list and then accepts. The note number is read once, but the member key is read from txtSel at
 * load and again at save, so the selection must not change in between.
 */
#include "dormant/members/pop상담입력.h"

#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/members/frm회원차량등록.h"
#include "masterdata/FormParts.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

using namespace modMain;
using Vb::Px;

namespace {
void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }
// Tries to store a new note this many times when other stations take the next number meanwhile.
constexpr int kNumberTries = 10;
} // namespace

// The owner is held by reference and must outlive the dialog. Without a system frame, the title
// strip and its X button are built here; setGeometry gets pixels through Px, while Move and
// NewTextBox are given the bare units.
pop상담입력::pop상담입력(frm회원차량등록& owner, QWidget* parent) : QDialog(parent), owner_(owner)
{
    setWindowTitle("상담내역입력");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(Px(6015), Px(360 + 4575 + 660));

    auto* title = new QFrame(this);
    title->setGeometry(0, 0, Px(6015), Px(360));
    title->setStyleSheet("background: #3c5a82; color: white;");
    auto* label = new QLabel("상담내역입력", title);
    label->setGeometry(Px(120), 0, Px(3000), Px(360));
    Command3 = new rButton(title);
    Command3->SetCaption("X");
    Command3->Move(6015 - 420, 30, 360, 300);

    auto* area = new QFrame(this);
    area->setGeometry(0, Px(360), Px(6015), Px(4575));
    FormParts::NewLabel(area, "입력일자", 120, 150, 1000);
    입력일자 = FormParts::NewTextBox(area, 1200, 150, 1700, PropertyBag{});
    입력일자->SetTextType(4);
    입력일자->SetDateDevider(1);
    입력일자->SetMaxlength(11);
    FormParts::NewLabel(area, "입력자", 3000, 150, 800);
    입력자 = FormParts::NewTextBox(area, 3850, 150, 2000, PropertyBag{});
    입력자->SetIMEMode(10);
    FormParts::NewLabel(area, "상담내용", 120, 600, 1000);
    상담내용 = new QPlainTextEdit(area);
    상담내용->setGeometry(Px(120), Px(960), Px(5775), Px(3500));

    auto* strip = new QFrame(this);
    strip->setGeometry(0, Px(360 + 4575), Px(6015), Px(660));
    const QStringList captions{"저  장", "종  료"};
    for (int i = 0; i < 2; ++i) {
        menuButton[i] = new rButton(strip);
        menuButton[i]->Index = i;
        menuButton[i]->SetCaption(captions[i]);
        // Lefts are 3300 and 4650, so the buttons stand 100 apart and the second ends at 5900,
        // inside the width of 6015.
        menuButton[i]->Move(3300 + i * 1350, 120, 1250, 420);
    }
    menuButton[0]->Click = [this] { Menu_Save(); };
    menuButton[1]->Click = [this] { reject(); };
    Command3->Click = [this] { reject(); };
}

void pop상담입력::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show event comes again when a hidden dialog is shown anew; the flag keeps that from
    // reloading over typed text.
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void pop상담입력::Form_Activate()
{
    number_ = owner_.txtMemoKey->Text();
    if (!number_.trimmed().isEmpty()) {
        if (!data_load()) {
            // empty fields under a stored note's number: nothing a save could write over it
            menuButton[0]->SetEnabled(false);
            // Form_Activate runs inside the show event, so closing waits for the next turn of the
            // event loop. With this as context, the call is dropped if the dialog is destroyed
            // first.
            QTimer::singleShot(0, this, [this] { reject(); });
        }
    } else
        Init_Load();
    if (입력자->TextVal().isEmpty())
        입력자->SetFocus();
    else
        상담내용->setFocus();
}

void pop상담입력::Init_Load() { 입력일자->SetText(Today().toString("yyyy-MM-dd")); }

bool pop상담입력::data_load()
{
    Runner run;
    Recordset rs;
    gSqlText = "select to_char(입력일자, 'YYYY-MM-DD') as 날짜, 입력자, 상담내용 from 화물정보_상담"
               " where 일련번호 = ? and 순서 = ?";
    if (!run.Open(rs, gCompanyDb, gSqlText, {owner_.txtSel->Text().trimmed(), int(Vb::Val(number_))}))
        return false;
    if (rs.Eof())
        return true;
    입력일자->SetText(rs.Text("날짜"));
    입력자->SetText(rs.Text("입력자"));
    상담내용->setPlainText(rs.Text("상담내용"));
    return true;
}

void pop상담입력::Menu_Save()
{
    const QString digits = 입력일자->TextVal();
    // Eight digits alone are not enough: 20240230 has the right length but is no calendar day, so
    // it is refused too.
    if (digits.size() != 8 || !QDate::fromString(digits, "yyyyMMdd").isValid()) {
        Say("날짜를 잘못 입력하셨습니다.");
        입력일자->SetFocus();
        return;
    }
    if (입력자->TextVal().isEmpty()) {
        Say("입력자를 입력하세요.");
        입력자->SetFocus();
        return;
    }
    if (상담내용->toPlainText().isEmpty()) {
        Say("저장할 내용을 입력하지 않으셨습니다.");
        상담내용->setFocus();
        return;
    }
    const QString key = owner_.txtSel->Text().trimmed();
    const QDate date = QDate::fromString(digits, "yyyyMMdd");
    const QString writer = 입력자->TextVal(), text = 상담내용->toPlainText().trimmed();
    Runner run;
    if (number_.trimmed().isEmpty()) {
        // the next number and the insert in one statement; a number taken meanwhile by another
        // station inserts nothing, and the next try reads the number again
        int inserted = 0;
        for (int i = 0; i < kNumberTries && inserted == 0; ++i) {
            // With 4 as the member's highest number, two stations may both try 5; the loser gets
            // inserted = 0, and its next pass reads 5 and stores 6. A member without notes starts
            // at 1, because max over no rows is null and coalesce makes it 0. A failed statement
            // ends the save at once, with the dialog and its text still open.
            if (!run.Execute(gCompanyDb,
                             "insert into 화물정보_상담 (일련번호, 순서, 입력일자, 입력자, 상담내용)"
                             " select ?, coalesce(max(순서), 0) + 1, ?, ?, ? from 화물정보_상담 where 일련번호 = ?"
                             " on conflict (일련번호, 순서) do nothing",
                             {key, date, writer, text, key}, &inserted))
                return;
        }
        if (inserted == 0) {
            Say("다른 작업자가 같은 회원의 상담내역을 저장하고 있습니다. 다시 저장해 주십시오.");
            return;
        }
    } else {
        if (!run.Execute(gCompanyDb,
                         "update 화물정보_상담 set 입력일자 = ?, 입력자 = ?, 상담내용 = ? where 일련번호 = ? and 순서 = ?",
                         {date, writer, text, key, int(Vb::Val(number_))}))
            return;
    }
    // Reached only after the insert or update has gone through, so the rebuilt list reads the
    // stored note.
    owner_.상담내역불러오기();
    accept();
}
