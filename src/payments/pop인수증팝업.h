#pragma once
// pop인수증팝업 "인수증": the receipt photo of one payment request, its receipt page (ReceiptPage)
// fetched anew at every opening. Only the close box closes it.
#include <QDialog>
#include <QString>

class QKeyEvent;
class WebView;

class pop인수증팝업 : public QDialog {
public:
    explicit pop인수증팝업(QWidget* parent = nullptr);

    QString 변수일련번호;
    QString 이미지파일명;

    // Shows the page of 이미지파일명 (about:blank when it is empty).
    void Load();
    // The address Load navigates to.
    QString Address() const;

    WebView* 인수증이미지 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
