#pragma once
// frm일일재무현황 ("운송료손익계산"): per dispatch day the count, sales, purchases, cash on delivery,
// commission and storage, the day's and the running profit; a double-click opens the dispatch
// report on that day.
#include "reports/ReportFrame.h"

class frm일일재무현황 : public ReportFrame {
public:
    explicit frm일일재무현황(QWidget* parent = nullptr);
    void LoadFreightProfit();
    void PrintFreightProfit();
    void ExportFreightProfit();
    void OpenDispatchReportForDate(int col, int row);
};
