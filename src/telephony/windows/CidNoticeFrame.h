#pragma once
// The frame shared by the call and message notices: a borderless window that stays on top, with its
// gradient title (dragging it or the panel moves the window), the close button, Esc to close, and
// the placing at the bottom-left corner of the main window.
#include "controls/clsOnTop.h"

#include <QVariantList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class rButton;
class rLabel;
class rTextBox;

class CidNoticeFrame : public QWidget {
public:
    CidNoticeFrame(const QString& title, int heightTwips);

    // Left edge on the main window's left edge, bottom edge on its bottom edge; then shown, not modal.
    void PlaceAndShow();

    QLabel* GradientLabel1 = nullptr;
    QWidget* SSPanel7 = nullptr;
    QPushButton* Command3 = nullptr;
    // The memo row (made by AddMemoRow) and the log row the memo goes to.
    rTextBox* 통화메모 = nullptr;
    rButton* cmdArr0 = nullptr; // "메모하기"
    QString 변수일련번호;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // A caption label of the panel at twips.
    rLabel* AddLine(const QString& name, const QString& caption, int top);
    // The memo box and its "메모하기" button, side by side at `top` twips; the button calls `clicked`.
    void AddMemoRow(int top, std::function<void()> clicked);
    // Refuses an empty memo, else writes it with `sql` (memo, 변수일련번호, then `more` bound); true
    // when written.
    bool SaveMemo(const char* sql, const QVariantList& more = {});

private:
    clsOnTop onTop_;
};
