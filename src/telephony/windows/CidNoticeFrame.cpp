/*
 * Builds and drives the borderless notice on which the call notice is based: title bar, close
 * button, optional caption lines and a memo row. A derived window passes title and height to the
 * constructor, adds its lines and memo row, sets 변수일련번호 and then calls PlaceAndShow(). SaveMemo()
 * reads the box that AddMemoRow() made, so it may be called only after that row exists.
 */
#include "telephony/windows/CidNoticeFrame.h"

#include "controls/VbCompat.h"
#include "controls/WindowDrag.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/Db.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {
constexpr int kWidthTwips = 4200;
}

CidNoticeFrame::CidNoticeFrame(const QString& title, int heightTwips) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    // Closing deletes the notice, so it must be created with new and no pointer to it may be used
    // after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The notice appears while the user is typing elsewhere and must not take the keyboard from
    // that window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    SSPanel7 = new QWidget(this);
    SSPanel7->setObjectName("SSPanel7");
    SSPanel7->setAutoFillBackground(true);
    SSPanel7->setStyleSheet("#SSPanel7 { background: rgb(240, 244, 250); border: 1px solid rgb(90, 110, 150); }");
    GradientLabel1 = new QLabel(title, SSPanel7);
    GradientLabel1->setObjectName("GradientLabel1");
    GradientLabel1->setStyleSheet("color: white; font-weight: bold; padding-left: 6px;"
                                  "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(40, 70, 140), "
                                  "stop:1 rgb(150, 180, 230));");
    GradientLabel1->setGeometry(0, 0, Vbc::Px(kWidthTwips), Vbc::Px(360));
    // Made after the title label, so it lies above it and receives the clicks in the corner they
    // share.
    Command3 = new QPushButton(QStringLiteral("×"), SSPanel7);
    Command3->setObjectName("Command3");
    Command3->setFlat(true);
    Command3->setStyleSheet("color: white; font-weight: bold;");
    Command3->setGeometry(Vbc::Px(kWidthTwips - 300), Vbc::Px(45), Vbc::Px(255), Vbc::Px(270));
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    new WindowDrag(this, {GradientLabel1, SSPanel7});
    // Load: the panel 3000 twips high and as wide as the title.
    SSPanel7->setGeometry(0, 0, GradientLabel1->width(), Vbc::Px(heightTwips));
    // Takes the panel's size, so the panel must have its geometry by now.
    setFixedSize(SSPanel7->size());
    onTop_.MakeTopMost(this);
}

rLabel* CidNoticeFrame::AddLine(const QString& name, const QString& caption, int top)
{
    auto* l = new rLabel(SSPanel7);
    l->setObjectName(name);
    l->Move(150, top, kWidthTwips - 300, 255);
    l->SetCaption(caption);
    return l;
}

void CidNoticeFrame::AddMemoRow(int top, std::function<void()> clicked)
{
    통화메모 = new rTextBox(SSPanel7);
    통화메모->setObjectName("통화메모");
    통화메모->Move(150, top, 2700, 345);
    cmdArr0 = new rButton(SSPanel7);
    cmdArr0->setObjectName("cmdArr0");
    cmdArr0->Move(2955, top, 1095, 345);
    cmdArr0->SetCaption(QStringLiteral("메모하기"));
    cmdArr0->Click = std::move(clicked);
}

bool CidNoticeFrame::SaveMemo(const char* sql, const QVariantList& more)
{
    const QString memo = 통화메모->Text();
    if (memo.isEmpty()) {
        modMain::MsgBox(QStringLiteral("메모할 내용을 입력하세요."), MsgIcon::Question);
        통화메모->SetFocus();
        return false;
    }
    Runner run;
    // The bound values follow the order of the placeholders: memo first, the log row's number
    // second, then the caller's extra values.
    return run.Execute(modMain::gCompanyDb, QString::fromUtf8(sql), QVariantList{memo, 변수일련번호} + more);
}

void CidNoticeFrame::PlaceAndShow()
{
    QRect area;
    if (frmMain::exists() && frmMain::instance().isVisible())
        area = frmMain::instance().frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    // Top plus height is used because QRect::bottom() is one pixel less. With a top of 100, a
    // height of 800 and a notice 200 high, y is 700.
    move(area.left(), area.top() + area.height() - height());
    show();
}

void CidNoticeFrame::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
