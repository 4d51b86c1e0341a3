/*
 * Lets the user tick two summary tables and hands the choice to the ledger through its s_IN and
 * s_OUT fields, not through the dialog's own result. Both buttons run Command1_Click, which writes
 * the two fields and marks the dialog as answered before closing it. closeEvent reads that mark to
 * tell a button from the close box.
 */
#include "dormant/issue_ledger/popFsourceSelect.h"

#include "dormant/issue_ledger/frm계산서발행원장.h"
#include "shell/Vb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>

using Vb::Px;

popFsourceSelect::popFsourceSelect(frm계산서발행원장& ledger, QWidget* parent)
    : QDialog(parent ? parent : ledger.window(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                                      | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ledger_(ledger)
{
    setWindowTitle(QStringLiteral("매출매입선택"));
    setFixedSize(Px(3015), Px(1020));
    static const char* checks[] = {"매출집계표", "매입집계표"};
    static const char* buttons[] = {"인 쇄", "취 소"};
    QFont bold(QStringLiteral("굴림"));
    bold.setPointSizeF(9);
    bold.setBold(true);
    for (int i = 0; i < 2; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(checks[i]), this);
        c->setGeometry(Px(150 + 1380 * i), Px(240), Px(1275), Px(255));
        c->setChecked(true);
        Check1[size_t(i)] = c;
        auto* b = new QPushButton(QString::fromUtf8(buttons[i]), this);
        b->setGeometry(Px(1200 + 840 * i), Px(600), Px(735), Px(345));
        b->setFont(bold);
        b->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
        // i is captured by value, so each button passes its own index: 0 for the left one, 1 for
        // the right one.
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[size_t(i)] = b;
    }
    if (QWidget* main = ledger.window()) {
        const QRect r = main->geometry();
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
}

// An index other than 0 or 1 changes nothing and leaves the dialog open.
void popFsourceSelect::Command1_Click(int index)
{
    if (index == 0) {
        ledger_.s_IN = Check1[0]->isChecked() ? -1 : 0;
        ledger_.s_OUT = Check1[1]->isChecked() ? -1 : 0;
    } else if (index == 1) {
        ledger_.s_IN = 0;
        ledger_.s_OUT = 0;
    } else {
        return;
    }
    // Set before accept(): a close event raised by the closing itself would otherwise find the
    // flag false and reset the choice to 0.
    answered_ = true;
    accept();
}

void popFsourceSelect::closeEvent(QCloseEvent* event)
{
    if (!answered_) {
        ledger_.s_IN = 0;
        ledger_.s_OUT = 0;
    }
    QDialog::closeEvent(event);
}
