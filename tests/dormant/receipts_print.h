#pragma once
// The window tests of this folder: a window shown in a main area of a set size, a fixture that finds
// no system printer (the print lands in the test PDF), the preview and range dialogs answered as a
// user prints, a check that texts stand on a printed page, and the deposit receipts of selected rows.
#include "PrintTestKit.h"
#include "TestKit.h"

#include "printing/pop인쇄미리보기.h"
#include "printing/pop출력범위설정.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <array>
#include <initializer_list>
#include <vector>

template <class Window>
void ShowActive(Window& window, QSize area)
{
    window.MainClientSize = [area] { return area; };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class NoPrinterDbTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        modPrint::ListSystemPrinters = [] { return QStringList(); };
        modPrint::SystemDefaultPrinter = [] { return QString(); };
    }
};

// The preview prints (2) and closes (5); the range dialog is taken with OK.
inline void PrintThroughPreview(ScriptedSeams& ui)
{
    ui.onDialog = [](QDialog& d) {
        if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d)) {
            p->SSCmd_Click(2);
            p->SSCmd_Click(5);
        } else if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
            QTest::mouseClick(r->cmdOK, Qt::LeftButton);
        }
        return d.result();
    };
}

inline void ExpectOnPage(const QString& page, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
}

// Selects the row ranges `blocks` of the window's list, prints their deposit receipts with the
// question answered Yes, checks that the question counts `count` rows, and reads the PDF into `pages`.
template <class Window>
void PrintSelectedReceipts(Window& w, ScriptedSeams& ui, const QString& pdf,
                           const std::vector<std::array<int, 2>>& blocks, int count, QStringList& pages)
{
    QFile::remove(pdf);
    w.sp->ClearSelection();
    for (const auto& b : blocks)
        w.sp->AddSelection(1, b[0], 7, b[1]);
    ui.messages.clear();
    ui.answers = {MsgResult::Yes};
    w.PrintReceipts();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("선택하신 %1건의 자료의 입금표를 인쇄하시겠습니까?").arg(count));
    pages = PdfPages(pdf);
}
