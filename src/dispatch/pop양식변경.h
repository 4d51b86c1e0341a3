#pragma once
// pop양식변경 "양식변경": builds one saved grid layout (출력폼) by clicking field titles in column
// order. Every click changes the opener's grid at once and saves the user's row at once; "한칸 지우기"
// drops the last column, "양식 삭제" deletes the user's row of the title, "작업 종료" closes.
//
//   pop양식변경 editor(*sp, cboReport);      // the opener's grid and layout box (may be null)
//   editor.Set작업대상폼("거래명세서");
//   editor.txtsubject->SetText(title);
//   seams().ExecDialog(editor);              // then the opener reloads
//
// GridLayouts::EditLayout does exactly this.
#include <QDialog>
#include <QPointer>
#include <QVector>

class QFrame;
class Spread;
class rButton;
class rComboBox;
class rLabel;
class rTextBox;

class pop양식변경 : public QDialog {
public:
    pop양식변경(Spread& grid, rComboBox* layoutBox, QWidget* parent = nullptr);

    // The layout kind (구분); "배차일보" moves the editor 1200 twips down.
    void Set작업대상폼(const QString& kind);

    // Hidden state: kind, title, order list, width list.
    rTextBox* txt작업대상폼 = nullptr;
    rTextBox* txtsubject = nullptr;
    rTextBox* txtValue = nullptr;
    rTextBox* txtLength = nullptr;

    QVector<rButton*> 제목;      // 0..31: field i + 1
    QVector<rButton*> 버튼배열;   // 0 "한칸 지우기", 1 "작업 종료", 3 "양식 삭제" (2 null)
    QVector<QFrame*> 틀;
    rLabel* 안내 = nullptr;

    // Reads the user's own row of the kind and title into the lists (when shown, and again before a
    // click while it could not be read); false when its statement failed.
    bool LoadLayout();
    // A click on title button i.
    void AddField(int index);
    void RemoveLastField();
    void SaveLayout();
    void ConfirmDeleteLayout();
    void DeleteLayout();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString kind() const;
    QString title() const;

    Spread& grid_;
    QPointer<rComboBox> layoutBox_;
    bool loaded_ = false;
    bool read_ = false; // the lists hold the user's row as read
};
