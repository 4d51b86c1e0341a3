#pragma once
// frm화물운송실적보고 ("화물운송실적보고"): the empty form of the freight transport performance report,
// two heading rows over 15 columns; the query empties it, the file button does nothing.
#include "reports/ReportFrame.h"

class frm화물운송실적보고 : public ReportFrame {
public:
    explicit frm화물운송실적보고(QWidget* parent = nullptr);
    void ClearPerformanceGrid();
    void PrintPerformanceReport();
};
