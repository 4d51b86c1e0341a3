/*
 * Prepares everything a test of the window needs and offers short helpers to drive it. A test
 * stores invoices with Add, opens a loaded window with Window and selects rows by ID with Tick.
 * Afterwards it looks at the calls the fake recorded and at the key stored with the invoice.
 * Invoices have to be added before the window is opened, since the list is loaded at that moment.
 * Windows, invoice book and fake depend on each other and are taken down in that order.
 */
#pragma once
// The tax-invoice window's tests: fresh databases, the fake Barobill with its invoice book, and the
// company's Barobill account.
#include "FakeBarobill.h"
#include "InvoiceBook.h"
#include "TestKit.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "invoicing/etax/frm전자세금계산서.h"
#include "shell/Config.h"
#include "shell/modMain.h"

#include <memory>

inline const QString kCertKey = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
inline const QString kCorp = "1018812345";

// The defaults describe a complete invoice, so a test sets only the fields it is about.
struct InvoiceRow {
    QString eday = "261210";
    QString name = "동방제지 주식회사";
    QString email = "ship@dongbang.example";
    QString key;                 // 바로빌코드; empty: NULL
    QString gubun = "매출";
    QString contact = "이현정";
    QString number = "312-81-66702";
    QString spart = "청구";
    // The default amount matches the fixed first item in Add, 5 × 200000 = 1000000. A test that
    // changes the amount leaves that count and price as they are.
    QString item1 = "아산→서울 운송료", item3;
    double amount = 1000000, vat = 100000;
};

class EtaxTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        fake = std::make_unique<fakebaro::FakeBarobill>();
        fake->UseInSettings();
        // The book works on the fake it is given here, so the fake must outlive it.
        book = std::make_unique<fakebaro::InvoiceBook>(*fake);
        Config::SetOverride("barobill/certkey", kCertKey);
        modMain::gTaxInvoiceCorpNo = kCorp;
        modMain::gTaxInvoiceUserId = "velquen01";
        modMain::gTaxInvoicePassword = "baro-pw-1";
        Query(companyDb,
              "insert into 주선사정보 (기본사용자, 사용자상호, 사업자번호, 대표자명, 업태, 종목, 주소1, 담당자, 이메일주소, "
              "전화번호) values (1, '데모운수', '123-45-67890', '박준호', '운수업', '화물운송주선', "
              "'서울특별시 강서구 공항대로 247', '김담당', 'office@demo.example', '02-123-4567')");
    }
    void TearDown() override
    {
        // The windows close first, while the services and databases they were opened with still
        // exist.
        windows.clear();
        EXPECT_TRUE(fake->Violations().isEmpty()) << fake->Violations().join("\n").toStdString();
        book.reset();
        fake.reset();
        DbTest::TearDown();
    }
    // Adds an invoice row; returns its ID.
    QString Add(const InvoiceRow& r)
    {
        // Amount and VAT are each bound twice, as the invoice's total and as the first item's. The
        // third item's figures are fixed at 2 × 1500.5 = 3001 and are not added to the total. An
        // empty key is stored as NULL.
        Recordset rs = Query(
            companyDb,
            "insert into 세금계산서 (eday, gubun, spart, stotal, sVAT, leftNumber, leftCompname, leftUsername, leftAddr, "
            "leftUptae, leftJongmok, rightNumber, rightCompname, rightUsername, rightAddr, rightUptae, rightJongmok, "
            "item1, cnt1, price1, money1, vat1, item3, cnt3, price3, money3, vat3, 계산서담당, 담당이메일, 비고, 바로빌코드) "
            "values (?, ?, ?, ?, ?, '123-45-67890', '데모운수 주식회사', '박준호', '서울특별시 강서구 공항대로 247', "
            "'운수업', '화물운송주선', ?, ?, '서동욱', '충청남도 아산시 둔포면 88', '제조', '지류', ?, 5, 200000, ?, ?, "
            "?, 2, 1500.5, 3001, 300, ?, ?, '지난달 운송분', ?) returning ID",
            {r.eday, r.gubun, r.spart, r.amount, r.vat, r.number, r.name, r.item1, r.amount, r.vat, r.item3, r.contact,
             r.email, r.key.isEmpty() ? QVariant() : QVariant(r.key)});
        return rs.Text("ID");
    }
    QString KeyOf(const QString& id)
    {
        // A NULL key reads as empty text, so a test can compare it directly.
        return Query(companyDb, "select coalesce(바로빌코드, '') as k from 세금계산서 where ID = ?", {id.toLongLong()})
            .Text("k");
    }
    // A window of the test, loaded as the search button does.
    frm전자세금계산서& Window()
    {
        // The vector holds pointers, so a reference returned earlier stays valid when another
        // window is added.
        windows.push_back(std::make_unique<frm전자세금계산서>());
        frm전자세금계산서& w = *windows.back();
        w.cmdArr_Click(4);
        return w;
    }
    static int RowOf(frm전자세금계산서& w, const QString& id)
    {
        // Rows count from 1, and -1 means the ID is not in the list.
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            if (w.sp->GetText(frm전자세금계산서::kId, r) == id)
                return r;
        return -1;
    }
    // Column 1 holds the tick; the invoice must already be loaded in this window.
    static void Tick(frm전자세금계산서& w, const QString& id) { w.sp->SetText(1, RowOf(w, id), "1"); }
    std::vector<fakebaro::Call> Calls(const QString& op) const { return fake->Calls(op); }
    // Names come in the order the calls arrived, for tests that check a sequence.
    QStringList Operations() const
    {
        QStringList out;
        for (const auto& c : fake->Calls())
            out << c.operation;
        return out;
    }

    // Members are destroyed in reverse order, so this declaration order also releases the windows
    // first and the fake last.
    std::unique_ptr<fakebaro::FakeBarobill> fake;
    std::unique_ptr<fakebaro::InvoiceBook> book;
    std::vector<std::unique_ptr<frm전자세금계산서>> windows;
};
