#pragma once
// frm거래관리대장 ("거래관리대장"): freight charges, tax, invoice dates and settled amounts per
// client or registered vehicle (sp), per dispatch side of a forwarder (sp2) or per dispatch of an
// other vehicle (sp1). sp rows open the party's transport history, sp1/sp2 rows the dispatch.
#include "reports/ReportFrame.h"

class QComboBox;
class QRadioButton;

class frm거래관리대장 : public ReportFrame {
public:
    explicit frm거래관리대장(QWidget* parent = nullptr);
    void Form_Resize() override;
    void LoadLedgerGrid();
    void PrintLedger();
    void ExportLedgerToExcel();
    void OpenRowDispatchEntry(Spread& grid, int row);
    // The first visible of sp, sp1, sp2.
    Spread* ShownGrid() const;

    QComboBox* 조회종별 = nullptr;
    QFrame* 주선사판넬 = nullptr;
    QRadioButton* 주선사구분[2] = {};
    rTextBox* compname = nullptr; // the frame's party box
    Spread* sp1 = nullptr;
    Spread* sp2 = nullptr;
    bool inFormLoad = false;

private:
    void switchView();
    void loadParties(const QString& kind, const QString& party);
    void loadDispatches(const QString& kind, const QString& party);
};
