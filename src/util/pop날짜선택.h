#pragma once
// Date pick-up pop-up: a month calendar that starts at today. A click on a day writes it as
// "yyyy-mm-dd" into the caller's variable (frm운송현황.선택된날짜) and closes; "닫 기" writes the
// empty text and closes. Shown modally through seams().ExecDialog.
#include <QDialog>
#include <QString>

class QCalendarWidget;
class QKeyEvent;
class QPushButton;

class pop날짜선택 : public QDialog {
public:
    // selectedDate: the variable that receives the result; it must outlive the pop-up.
    explicit pop날짜선택(QString& selectedDate, QWidget* parent = nullptr);

    QCalendarWidget* Eday = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void reject() override; // closed by the window system: as "닫 기"
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    void Eday_DateClick(const QDate& date);
    void Command2_Click();
    QString& selectedDate_;
};
