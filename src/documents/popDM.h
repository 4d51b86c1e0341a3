#pragma once
// popDM "DM 라벨인쇄": address labels on label sheets, one label per record handed in. The user sets
// the sheet (paper, orientation, margins, labels across and down), how many times the records are
// printed and at which label of the first page printing starts. Where the five fields sit on a label
// is edited in popDMLabel, which popDM loads hidden with itself. Both keep their settings in dm.ini
// in the program folder.
//
// Openers pass the records of their selected rows and show the window modally:
//   popDM::ShowForClients(*clientList, owner);   // keys in the tag of each row's first cell
//   popDM::ShowForVehicles(*vehicleList, owner);
//   popDM dm(records, owner); dm.ShowModal();
//
// Sizes in the boxes are millimetres; field places in the editor twips from the label's corner.
#include "documents/DmLabelModel.h"

#include <QDialog>
#include <QVector>

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class Spread;
class popDMLabel;
class rButton;

class popDM : public QDialog {
public:
    explicit popDM(const QVector<DmLabelRecord>& records = {}, QWidget* parent = nullptr);
    ~popDM() override;

    int ShowModal();
    static int ShowFor(const QVector<DmLabelRecord>& records, QWidget* owner);
    // The selected rows of a client or vehicle list, in list order; the caller has checked that
    // something is selected.
    static int ShowForClients(Spread& list, QWidget* owner);
    static int ShowForVehicles(Spread& list, QWidget* owner);

    QVector<DmLabelRecord> records;
    QString iniPath;

    // ---- procedures ----
    // Applies dm.ini to both windows.
    void 설정불러오기();
    // Places the editor's handles around their boxes and writes the whole dm.ini.
    void 선택툴초기화();
    // Measures the current printer and sizes the editor's label area to one label; false (the user
    // has been told, nothing resized) when the counts or the label size cannot make a label.
    bool 라벨크기설정();
    void 라벨인쇄();

    // 0 인쇄, 1 닫기, 2 라벨편집, 3 설정저장.
    void cmdArr_Click(int index);
    void 용지선택_Click();
    // The up-downs: which 0 가로라벨, 1 세로라벨, 2 반복인쇄, 3 인쇄시작위치.
    void UpDown_Click(int which, bool up);

    // Label geometry (millimetres), set by 라벨크기설정.
    float 프린터좌측여백 = 0, 프린터상단여백 = 0, 인쇄영역너비 = 0, 라벨높이 = 0, 라벨너비 = 0;

    // The texts the window prints of one record's field (address, company, recipient, postal, title).
    QString FieldText(const DmLabelRecord& record, int field) const;

    // ---- controls ----
    QGroupBox* Frame1 = nullptr; // "용지종류 및 여백"
    QGroupBox* Frame2 = nullptr; // "라벨 갯수"
    QComboBox* 용지선택 = nullptr;
    QComboBox* 용지방향 = nullptr;
    QLineEdit* 용지길이 = nullptr;
    QLineEdit* 용지너비 = nullptr;
    QLineEdit* 상단여백 = nullptr;
    QLineEdit* 하단여백 = nullptr;
    QLineEdit* 좌측여백 = nullptr;
    QLineEdit* 우측여백 = nullptr;
    QLineEdit* 가로라벨 = nullptr;
    QLineEdit* 세로라벨 = nullptr;
    QLineEdit* 반복인쇄 = nullptr;
    QLineEdit* 인쇄시작위치 = nullptr;
    // Up (0) and down (1) of each up-down, in the order of UpDown_Click.
    QToolButton* updown[4][2] = {};
    QVector<rButton*> cmdArr;
    std::unique_ptr<popDMLabel> label; // the editor

private:
    bool loading_ = false; // 설정불러오기 is applying the file
    void build();
    void showSamples();
};
