#pragma once
// The forms a caller-ID number of the address book is stored in, as the registers meet them: digits,
// two numbers typed in one field (as the repair leaves them, or put back as two runs of digits),
// a number with a note, and one the stored-form rule leaves as typed; and the walk that deletes
// each of them from a register's list of numbers.
#include "GridKit.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "shell/Func.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

inline const QStringList kStoredCallerIdForms{
    "01012345678",
    "02-123-4567 010-1111-2222",
    "021234567 01011112222",
    "010-1234-5678(집)",
    "+82 10 2222 3333",
};
// Each of them as a list shows it: digits in the phone form, a number kept as typed as typed, so no
// two look alike.
inline const QStringList kShownCallerIdForms{
    "010-1234-5678",
    "02-123-4567 010-1111-2222",
    "021234567 01011112222",
    "010-1234-5678(집)",
    "+82 10 2222 3333",
};
inline QString ShownCallerIdForm(const QString& stored)
{
    return kShownCallerIdForms.value(int(kStoredCallerIdForms.indexOf(stored)));
}

// With every form stored for the register's record `name`: `open` shows the record (its list read
// from the table), `remove` deletes the list's row as the user does (the question answered Yes), and
// `query` reads the company database. Each form in turn leaves the list and the table,
// the question names it as the list shows it, and the list read again holds the others.
inline void DeleteEveryStoredForm(ScriptedSeams& ui, Spread& list, const std::function<void()>& open,
                                  const std::function<void(int row)>& remove,
                                  const std::function<Recordset(const QString&, const QVariantList&)>& query,
                                  const QString& name)
{
    auto stored = [&] {
        QStringList out;
        for (Recordset r = query("select 수신번호 from cid사용자리스트 where 업체명 = ? order by 수신번호", {name});
             !r.Eof(); r.MoveNext())
            out << r.Text("수신번호");
        return out;
    };
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    auto shownNow = [&] {
        QStringList out;
        for (int r = 1; r <= list.MaxRows(); ++r)
            out << list.GetText(1, r);
        return sorted(out);
    };
    QStringList left = kStoredCallerIdForms;
    for (const QString& number : kStoredCallerIdForms) {
        SCOPED_TRACE(number.toStdString());
        open();
        ASSERT_EQ(list.MaxRows(), left.size());
        // the row of that number, shown apart from every other form ("010-1234-5678(집)" as typed,
        // "01012345678" in the phone form)
        const QString shown = ShownCallerIdForm(number);
        const int row = RowTagged(list, 1, number);
        ASSERT_GT(row, 0);
        ASSERT_EQ(list.GetText(1, row), shown);
        ui.messages.clear();
        ui.answers.push_back(MsgResult::Yes);
        remove(row);
        EXPECT_EQ(ui.Texts(), QStringList{shown + "번을 삭제하시겠습니까?"});
        left.removeOne(number);
        EXPECT_EQ(stored(), sorted(left));
        EXPECT_EQ(list.MaxRows(), left.size());
        open(); // read again from the table
        QStringList shownLeft;
        for (const QString& s : left)
            shownLeft << ShownCallerIdForm(s);
        EXPECT_EQ(shownNow(), sorted(shownLeft));
    }
}
