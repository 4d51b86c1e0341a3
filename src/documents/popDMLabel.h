#pragma once
// popDMLabel "라벨편집": the layout editor of the address labels. The white area SSPanel2 is one
// label at true size; on it the five field boxes move with the mouse and resize with eight handles
// each. Check boxes switch fields on and off for printing, 존칭 holds the honorific.
//
// popDM owns the editor: it fills the boxes from dm.ini, sizes the area and the window, and prints
// from the boxes. Places and sizes are twips from the area's corner, kept as single-precision values
// (fields[i]); the widgets show them at 15 twips a pixel.
//
//   popDMLabel editor;                 // hidden; popDM sets SaveAll to its 선택툴초기화
//   editor.SaveAll = [&] { dm.선택툴초기화(); };
//   editor.ShowModal();                // "닫기" hides it again
#include "documents/DmLabelModel.h"

#include <QDialog>
#include <QVector>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class rButton;

class popDMLabel : public QDialog {
public:
    explicit popDMLabel(QWidget* parent = nullptr);
    ~popDMLabel() override;

    int ShowModal();

    // ---- the layout ----
    std::array<DmLabel::FieldLayout, DmLabel::kFields> fields;
    // Handle places (twips), per field and index.
    std::array<std::array<float, DmLabel::kHandles>, DmLabel::kFields> handleLeft{}, handleTop{};
    // Puts field i's widget (and its font, caption alignment) where fields[i] says.
    void ApplyField(int field);
    void ApplyHandles(int field);
    // Sets the sample caption of a field box.
    void SetCaption(int field, const QString& text);
    QString Caption(int field) const;

    // The label area and the window, in twips.
    float CanvasWidth() const { return canvasW_; }
    float CanvasHeight() const { return canvasH_; }
    void SetCanvasSize(float width, float height);
    float WindowWidth() const { return windowW_; }
    float WindowHeight() const { return windowH_; }
    // The window's size and the lower controls placed from it.
    void SetWindowSize(float width, float height);

    // ---- selection ----
    // The field whose handles are shown, -1 for none.
    int SelectedField() const;
    bool HandlesShown(int field) const;
    void ShowHandles(int field); // -1 hides all

    // ---- commands ----
    // 0 닫기, 2 글꼴변경, 3 좌측, 4 중앙, 5 우측, 6 설정저장.
    void cmdArr_Click(int index);
    void ChangeFieldFont();
    void SetFieldAlignment(const QString& word);
    // A check box's value changed.
    void Check_Click(int field);

    // Called after each move, resize step and on "설정저장": popDM's 선택툴초기화.
    std::function<void()> SaveAll;
    // Set while popDM applies dm.ini: the check boxes change their boxes but leave the file to the
    // whole write that follows.
    bool applyingSettings = false;
    QString iniPath;

    // ---- controls ----
    QLabel* Label3 = nullptr;
    QWidget* SSPanel2 = nullptr;
    std::array<QLabel*, DmLabel::kFields> panels{};                            // addrPanel, CompanyPanel, ...
    std::array<std::array<QWidget*, DmLabel::kHandles>, DmLabel::kFields> handles{}; // addrResize, ...
    std::array<QCheckBox*, DmLabel::kFields> checks{};                          // 체크주소, 체크회사명, ...
    QLineEdit* 존칭 = nullptr;
    QLabel* Label2 = nullptr; // "이름존칭"
    QVector<rButton*> cmdArr; // index 1 unused (nullptr)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Pointer position in whole twips from the area's corner.
    QPointF canvasTwips(QWidget* from, const QPointF& local) const;
    void boxPress(int field, Qt::MouseButton button, const QPointF& p);
    void boxMove(int field, const QPointF& p);
    void boxRelease(int field);
    void handlePress(int field, int index, Qt::MouseButton button, const QPointF& p);
    void handleMove(int field, int index, const QPointF& p);

    float canvasW_ = 5595, canvasH_ = 2205;
    float windowW_ = 5970, windowH_ = 4770;
    bool moving_ = false, resizing_ = false;
    QPointF moveAnchor_, resizeAnchor_; // whole twips within the box / handle
};
