#pragma once
// pop새로운지역추가 "새로운 지역추가": adds one own region of the company under a province (시도) and
// district (구군) set by the opener; the name is stored without blanks. A region that exists
// already, built-in or own, is refused with "중복된 지역입니다.".
#include <QDialog>

class QLineEdit;
class QPushButton;

class pop새로운지역추가 : public QDialog {
public:
    explicit pop새로운지역추가(QWidget* parent = nullptr);
    void SaveRegion(); // cmdVrr, Enter in 지역명

    QString 시도;
    QString 구군;
    QLineEdit* 지역명 = nullptr;
    QPushButton* cmdVrr = nullptr;
};
