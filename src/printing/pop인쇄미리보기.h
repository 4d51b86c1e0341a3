#pragma once
// pop인쇄미리보기 "인쇄 미리보기": shows the pages of modMain::gPreviewGrid as the program's current
// printer will print them, pages through them, and prints all pages or a range after the print dialog
// (pop출력범위설정). Opened modally by modPrint::PreviewSpreadPrint; it lies over the main window
// (the visible QMainWindow) and takes that rectangle back on every resize. Esc does nothing.
//
// Buttons (SSCmd): 0 "이전", 1 "다음", 2 "인쇄", 5 "닫기". PageUp / PageDown in the page view page too.
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class PrintGrid;

// The page view: one page of a grid report as the printer will print it.
class GridPreviewView : public QWidget {
public:
    explicit GridPreviewView(QWidget* parent = nullptr);
    // Binds the view to a grid (its pages are laid out anew on the program's current printer).
    void SetGrid(PrintGrid* grid);
    int PageCount() const { return pageCount_; }
    int CurrentPage() const { return page_; }
    void SetCurrentPage(int page);
    // The page as drawn in the view.
    QImage PageImage() const;
    // Raised when the user pages inside the view.
    std::function<void()> PageChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    PrintGrid* grid_ = nullptr;
    QScrollArea* scroll_;
    QLabel* page_label_;
    int pageCount_ = 0;
    int page_ = 1;
};

class pop인쇄미리보기 : public QDialog {
public:
    explicit pop인쇄미리보기(QWidget* parent = nullptr);

    // Refreshes the page text and the navigation buttons.
    void 페이지갱신();
    void SSCmd_Click(int index);

    QWidget* backPanel;
    GridPreviewView* 미리보기;
    std::array<QPushButton*, 6> SSCmd{}; // 3 and 4 do not exist
    QLabel* Label1;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Activate();
    void placeOverMainWindow();
};
