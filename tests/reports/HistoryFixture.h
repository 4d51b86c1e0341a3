/*
 * Gives the history tests a seeded company database, opens history windows over it and reads their
 * grids back by dispatch key. SetUp logs in as "kim" and seeds the tables, so a test can go
 * straight to open(), then set a period, run the query and look rows up. The windows opened belong
 * to the fixture and live until TearDown. The grid helpers find a row by the tag of its first
 * cell, while value() and count() ask the database directly, so a test can compare what is shown
 * with what is stored.
 */
#pragma once
// The transport history tests: a company with two months of dispatches (February and March 2024),
// clients, vehicles and a layout of every kind for the login user "kim".
#include "GridKit.h"
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "reports/frm운송현황.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>

#include <memory>

// The columns of the layout "기본" of every kind.
//  1 날짜  2 매출업체  3 매입업체  4 매입차량  5 매출금액  6 매입금액  7 수수료  8 보관료
//  9 입금일  10 출금일  11 인수증  12 차량전화  13 실적신고  14 상차지
inline const char* kOrder = "1,2,3,4,15,16,18,20,21,22,7,14,31,5,";
// Paired by position with kOrder, 14 entries in each: the fifth width, 1100, belongs to the fifth
// entry, 15, which is 매출금액. Add or remove in both strings together.
inline const char* kWidths = "1100,1300,1300,1300,1100,1100,900,900,1100,1100,1100,1300,800,1300,";

// Dispatch keys of the fixture.
inline const QString K1 = "20240215-0001", K6 = "20240229-0001", K2 = "20240310-0001", K3 = "20240315-0001",
                     K4 = "20240315-0002", K5 = "20240320-0001", K7 = "20240322-0001";

class HistoryTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        // The base comes first: seed() already runs its statements on companyDb.
        PrintDbTest::SetUp();
        modMain::gLoginId = "kim";
        modMain::gUserName = "김민수";
        seed();
    }
    void TearDown() override
    {
        // The windows are destroyed before the main form is reset and the base is torn down, so
        // none outlives what it was opened over.
        windows.clear();
        frmMain::reset();
        PrintDbTest::TearDown();
    }

    void seed()
    {
        // The dispatches below repeat these client names and vehicle numbers as plain text, so a
        // rename here has to be made there too.
        for (const char* sql : {
                 "insert into 로그인 (아이디, 사용자명) values ('kim', '김민수'), ('lee', '이지은')",
                 "insert into 거래처정보 (거래처명, 거래처구분, 사업자명, 이메일주소) values "
                 "('한빛', 0, '(주)한빛물산', 'hb@example.com'), ('대성', 0, '', ''), ('신속', 1, '신속물류', '')",
                 "insert into 차량정보 (차량번호, 차량구분) values ('서울12가3456', 0), ('경기99바0001', 1)",
                 "insert into 주선사정보 (사용자상호, 기본사용자, 이메일주소) values ('벨퀸물류', 1, 'office@velquen.example')",
             })
            Query(companyDb, sql);
        struct D {
            QString key, date, sales, purchase, vehicle;
            int salesAmount, purchaseAmount, commission, storage;
            // QVariant rather than a string, so that a row can carry no value at all; outAmount
            // does the same, where an int would have to say 0.
            QVariant paidIn, paidOut;
            QString author, receipt, phone;
            int report;
            QString load;
            QVariant outAmount;
        };
        // Filled by position, in the member order of D. K6 falls on the last day of February, one
        // day before the period of march(); K3 and K4 share a date; K7 has a vehicle number as its
        // 매입처 too.
        const QList<D> rows = {
            {K1, "2024-02-15", "한빛", "", "서울12가3456", 100000, 80000, 0, 0, {}, {}, "lee", "", "01012345678", 1, "평택", {}},
            {K6, "2024-02-29", "한빛", "", "", 7000, 0, 0, 0, {}, {}, "kim", "", "", 0, "오산", {}},
            {K2, "2024-03-10", "한빛", "신속", "", 200000, 150000, 10000, 5000, {}, {}, "kim", "2024-03-15", "", 2, "부산", {}},
            {K3, "2024-03-15", "대성", "", "경기99바0001", 300000, 250000, 0, 0, "2024-03-20", {}, "kim", "", "", 0, "인천", {}},
            {K4, "2024-03-15", "한빛", "", "서울12가3456", 120000, 90000, 0, 0, {}, "2024-03-25", "lee", "", "", 0, "평택항", 90000},
            {K5, "2024-03-20", "신속", "", "서울12가3456", 50000, 40000, 0, 0, {}, {}, "kim", "", "", 0, "대구", {}},
            {K7, "2024-03-22", "대성", "서울12가3456", "서울12가3456", 70000, 60000, 0, 0, {}, {}, "kim", "", "", 0, "광주", {}},
        };
        for (const D& d : rows)
            Query(companyDb,
                  "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매입금액, 수수료, 보관료, "
                  "입금일, 출금일, 입력자, 인수증, 차량연락처, 실적신고, 상차지, 출금액) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {d.key, d.date, d.sales, d.purchase, d.vehicle, d.salesAmount, d.purchaseAmount, d.commission,
                   d.storage, d.paidIn, d.paidOut, d.author, d.receipt, d.phone, d.report, d.load, d.outAmount});
        // One layout serves all five kinds, so a column number passed to cell() means the same
        // field in each.
        for (const char* kind : {"운송현황", "거래처운송내역", "주선사운송내역", "차량운송내역", "기타운송내역"})
            Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', ?, '기본', ?, ?)",
                  {QString::fromUtf8(kind), QString::fromUtf8(kOrder), QString::fromUtf8(kWidths)});
    }

    // A window of a kind as the menu or an opener makes it; shown unless told otherwise.
    frm운송현황& open(const QString& caption, bool show = true)
    {
        // Set before the constructor runs, and left at the last caption opened.
        modMain::gTransportHistoryMode = caption;
        auto w = std::make_unique<frm운송현황>();
        w->MainClientSize = [] { return QSize(1440, 820); };
        w->setWindowTitle(caption);
        if (show) {
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            w->Form_Resize();
            QApplication::processEvents();
        }
        windows.push_back(std::move(w));
        // The reference survives later calls: a growing vector moves the pointers, not the
        // windows.
        return *windows.back();
    }
    static void setPeriod(frm운송현황& w, const QDate& from, const QDate& to)
    {
        w.fndEday[0]->setDate(from);
        w.fndEday[1]->setDate(to);
    }
    // Five of the seven seeded dispatches are dated in this period: K2, K3, K4, K5 and K7.
    static void march(frm운송현황& w) { setPeriod(w, QDate(2024, 3, 1), QDate(2024, 3, 31)); }
    static void query(frm운송현황& w) { w.조회(QString(), QString()); }

    static QStringList keys(frm운송현황& w)
    {
        QStringList out;
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            out << w.sp->CellTag(1, r);
        return out;
    }
    static int rowOf(frm운송현황& w, const QString& key)
    {
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            if (w.sp->CellTag(1, r) == key)
                return r;
        // Rows count from 1, so 0 is free to mean that no row has the key.
        return 0;
    }
    // The stored text of a layout column (1..14) in the row of a key.
    static QString cell(frm운송현황& w, const QString& key, int col)
    {
        const int r = rowOf(w, key);
        return r ? w.sp->GetText(col, r) : QString("<no row>");
    }
    // Selects the rows of the keys, each as a block of its own, in order.
    static void select(frm운송현황& w, const QStringList& keysInOrder)
    {
        w.sp->ClearSelection();
        for (const QString& k : keysInOrder) {
            const int r = rowOf(w, k);
            // A failed ASSERT leaves only this function; the calling test runs on with the rows
            // selected so far.
            ASSERT_GT(r, 0) << k.toStdString();
            w.sp->AddSelection(-1, r, -1, r);
        }
    }
    QString value(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs = Query(companyDb, sql, params);
        return rs.Eof() ? QString("<none>") : rs.Text(rs.FieldName(0));
    }
    int count(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toInt(); }

    std::vector<std::unique_ptr<frm운송현황>> windows;
};
