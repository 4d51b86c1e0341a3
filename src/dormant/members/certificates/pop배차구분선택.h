#pragma once
// pop배차구분선택 "배차구분선택": sets the dispatch listing class (codecomp.sgubun: 0 모두표시, 1 매출처에만
// 표시, 2 매입처에만 표시) of the client whose ID the opener puts into txtSel. Opens with 모두표시
// picked; a change is asked first and closes the pop-up.
#include <QDialog>

#include <array>

class QLineEdit;
class QRadioButton;
class rButton;

class pop배차구분선택 : public QDialog {
public:
    explicit pop배차구분선택(QWidget* parent = nullptr);
    void ChangeListingClass();
    // The class name of a stored sgubun; empty for any other value.
    static QString ClassName(const QString& stored);

    QLineEdit* txtSel = nullptr;
    std::array<QRadioButton*, 3> opt구분{};
    std::array<rButton*, 2> 버튼배열{};
};
