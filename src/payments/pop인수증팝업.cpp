/*
 * Builds a fixed-size dialog around a web view and loads the receipt page for the file name the
 * caller has set. Nothing is loaded by the constructor, so the caller sets the name, calls Load()
 * and then runs the dialog.
 */
#include "payments/pop인수증팝업.h"

#include "controls/VbCompat.h"
#include "orders/ReceiptPage.h"
#include "util/WebView.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

using Vb::Px;

pop인수증팝업::pop인수증팝업(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("인수증"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(Vbc::Font("굴림", 9));
    auto* header = new QLabel(QStringLiteral("인수증 사진"), this);
    header->setFrameShape(QFrame::Panel);
    header->setFrameShadow(QFrame::Raised);
    header->setAlignment(Qt::AlignCenter);
    header->setGeometry(Px(120), Px(90), Px(9735), Px(495));
    인수증이미지 = ReceiptPage::NewView(this);
    인수증이미지->setGeometry(Px(120), Px(630), Px(9735), Px(11835));
    setFixedSize(Px(9990), Px(12615));
}

QString pop인수증팝업::Address() const
{
    // Trimmed exactly as in Load(), so both refer to the same page.
    return ReceiptPage::Address(이미지파일명.trimmed());
}

void pop인수증팝업::Load()
{
    ReceiptPage::Show(인수증이미지, 이미지파일명.trimmed());
}

void pop인수증팝업::keyPressEvent(QKeyEvent* e)
{
    // No key closes the pop-up: only its close box does.
    if (e->key() == Qt::Key_Escape) {
        // Passing Escape on to QDialog would reject the dialog.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
