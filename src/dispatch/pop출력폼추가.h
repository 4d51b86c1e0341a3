#pragma once
// pop출력폼추가 "출력폼 추가": asks the title of a new layout of a kind. A title the user already has
// for the kind is refused; an accepted title goes to the opener's text and the pop-up closes.
// Nothing is written to 출력폼 here: the row comes with the first field clicked in the editor.
//
//   QString 선택된출력폼;
//   pop출력폼추가 pop(선택된출력폼);
//   pop.출력폼구분 = "거래명세서";
//   seams().ExecDialog(pop);                 // 선택된출력폼 empty: nothing accepted
#include <QDialog>
#include <QVector>

class rButton;
class rLabel;
class rPanel;
class rTextBox;

class pop출력폼추가 : public QDialog {
public:
    explicit pop출력폼추가(QString& 선택된출력폼, QWidget* parent = nullptr);

    QString 출력폼구분;            // the layout kind, set by the opener

    rPanel* Panel = nullptr;
    rLabel* Label = nullptr;
    rTextBox* 출력폼명칭 = nullptr;
    QVector<rButton*> 버튼배열;     // 5 "추가하기" (others null)

    // "추가하기".
    void AcceptTitle();

private:
    QString& chosen_;
};
