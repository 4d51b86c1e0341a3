/*
 * Shows one notice in a small tool window and, if the reader asks for it, stores that it was read.
 * The constructor only builds the layout: vIno and the three text boxes start empty, so the opener
 * has to fill them. There are two ways out: the × button closes at once, while "닫  기" goes through
 * menuButton_Click, which may keep the window open.
 */
#include "shellui/pop공지사항.h"

#include "controls/MyText.h"
#include "controls/WindowDrag.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modMain;

pop공지사항::pop공지사항(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // close() also destroys the object, so it must be created with new, and a pointer to it must
    // not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("공지사항"));
    auto* top = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("공지사항"), this);
    new WindowDrag(this, {label});
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    Command3 = new QPushButton(QStringLiteral("×"), this);
    Command3->setFlat(true);
    Command3->setFixedWidth(28);
    title->addWidget(label, 1);
    title->addWidget(Command3);
    top->addLayout(title);

    auto* grid = new QGridLayout;
    공지일자 = new MyText(this);
    공지제목 = new MyText(this);
    공지내용 = new QPlainTextEdit(this);
    for (MyText* e : {공지일자, 공지제목})
        e->SetLocked(true);
    공지내용->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("공지일자"), this), 0, 0);
    grid->addWidget(공지일자, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("제    목"), this), 1, 0);
    grid->addWidget(공지제목, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("내    용"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(공지내용, 2, 1);
    top->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    공지읽음 = new QCheckBox(QStringLiteral("공지를 읽었으며 다시 표시하지 않습니다."), this);
    menuButton = new QPushButton(QStringLiteral("닫  기"), this);
    bottom->addWidget(공지읽음, 1);
    bottom->addWidget(menuButton);
    top->addLayout(bottom);
    resize(520, 420);

    // This way out skips menuButton_Click, so a ticked box is ignored and nothing is written.
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    connect(menuButton, &QPushButton::clicked, this, [this] { menuButton_Click(); });
}

void pop공지사항::menuButton_Click()
{
    // The order of the two tests matters: with the box clear the insert is never run and the
    // window simply closes. The text in vIno is bound as a 64-bit integer, so "15" becomes 15.
    if (공지읽음->isChecked()
        && !Runner(Runner::Policy::ShowAndStay)
                 .Execute(gCentralDb, "insert into NOTICE_PRIVATE_READ (PHONEID, INO) values (?, ?)",
                          {gCompanyId, static_cast<qlonglong>(Vb::Val(vIno))}))
        return; // stays open: the mark was not kept
    close();
}
