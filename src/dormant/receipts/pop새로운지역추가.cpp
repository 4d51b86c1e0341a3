/*
 * Shows a fixed-size dialog with one input and saves what is typed as a new region row. The button
 * and the Enter key both lead to SaveRegion, which looks the name up among the known regions, asks
 * the user and then inserts it in the central database. The opener has to fill 시도 and 구군 before
 * that, since both go into the lookup and the insert. The dialog is accepted only once a row was
 * really inserted.
 */
#include "dormant/receipts/pop새로운지역추가.h"

#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/ListReload.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace modMain;
using Vb::Px;

pop새로운지역추가::pop새로운지역추가(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("새로운 지역추가"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(Px(4125), Px(1500));
    auto* label = new QLabel(QStringLiteral("새로 추가될 지역명을 입력하세요."), this);
    label->move(Px(540), Px(495));
    지역명 = new QLineEdit(this);
    지역명->setGeometry(Px(540), Px(855), Px(1890), Px(315));
    cmdVrr = new QPushButton(QStringLiteral("저장하기"), this);
    cmdVrr->setGeometry(Px(2520), Px(855), Px(1065), Px(315));
    connect(cmdVrr, &QPushButton::clicked, this, [this] { SaveRegion(); });
    connect(지역명, &QLineEdit::returnPressed, this, [this] { SaveRegion(); });
}

void pop새로운지역추가::SaveRegion()
{
    const QString name = 지역명->text().trimmed();
    if (name.isEmpty())
        return ShellUi::Refuse(QStringLiteral("지역명을 입력하세요."), 지역명);
    QString stored = name;
    // trimmed() took whitespace off the ends; this takes the blanks inside as well, so "역삼 1동" is
    // compared and saved as "역삼1동".
    stored.remove(' ');
    // The name is compared as it is stored (without blanks).
    const QString sql = QStringLiteral(
        "select 1 from vw_발지착지정보 where (COMPID = '' or COMPID = ?) and SIDO = ? and GUGUN = ?"
        " and replace(DONG, ' ', '') = ? limit 1");
    gSqlText = sql;
    ColumnResult found;
    Runner run;
    if (!run.Run(gCentralDb, [&](DbConnection& db) { found = FetchColumns(db, sql, {gCompanyId, 시도, 구군, stored}); }))
        return;
    if (found.RowCount() > 0)
        return ShellUi::Refuse(QStringLiteral("중복된 지역입니다."), 지역명);
    if (MsgBox(QStringLiteral("새로운 지역을 등록하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    bool duplicate = false;
    // With the Throw policy a database error reaches the catch below, which tells an unknown
    // outcome from a plain failure.
    Runner insert(Runner::Policy::Throw);
    try {
        insert.Transaction(gCentralDb, [&](DbConnection& db) {
            Recordset rs;
            // Another workstation may have added it meanwhile: the unique key decides.
            db.Query("insert into 발지착지사용자 (COMPID, SIDO, GUGUN, DONG) values (?, ?, ?, ?)"
                     " on conflict (COMPID, SIDO, GUGUN, DONG) do nothing returning 일련번호",
                     {gCompanyId, 시도, 구군, stored}, &rs);
            // On a conflict "do nothing" returns no 일련번호, so an empty result means the region was
            // already there.
            duplicate = rs.Eof();
        });
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::OutcomeUnknown) // not a failure: it may have been saved
            TellOutcomeUnknown();
        else
            MsgBox(QStringLiteral("자료 저장중 오류가 발생했습니다.") + "\n" + e.description(), MsgIcon::Question);
        return;
    }
    if (duplicate)
        return ShellUi::Refuse(QStringLiteral("중복된 지역입니다."), 지역명);
    accept();
}
