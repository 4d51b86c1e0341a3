#pragma once
// pop명세서미리보기 "미 리 보 기": the statement preview over the main window. One page at a time,
// fitted to the window; a click on the page zooms to full size around the clicked point and back;
// "이전"/"다음" page; "인쇄" prints through the print-range dialog. It draws the statement of the
// print context (StatementPrint, frm거래명세서.h) as it stood when printing began.
#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QScrollBar;
class rButton;

class pop명세서미리보기 : public QDialog {
public:
    explicit pop명세서미리보기(QWidget* parent = nullptr);

    void Page_Refresh();
    void SSCmd_Click(int index); // 0 이전, 1 다음, 2 인쇄
    void Close();
    // A click on the page at (x, y) pixels of the picture.
    void pb_Click(int x, int y);
    // Draws the current page at the current scale.
    void DrawPage();

    short pbOrient = 1;
    // State boxes: current page, page count (written by the page printer), scale.
    QString txtPage = QStringLiteral("1"), txtAllPage, txtScale = QStringLiteral("0.4");
    const QImage& PageImage() const { return image_; }
    double FittedScale() const { return fitted_; }

    QWidget* backPanel = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* pb = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    rButton* SSCmd[3] = {};
    rButton* SSCmd5 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    void layout();
    void activate();
    void sizePicture(double scale);
    QWidget* mainWindow() const;

    QImage image_;
    bool activated_ = false;
    bool printing_ = false;
    double fitted_ = 0.4;
    double lastX_ = 0, lastY_ = 0; // page units
};
