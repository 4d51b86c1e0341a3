#pragma once
// pop압축중 "   압축중...": a notice shown while data are compressed; no behaviour of its own.
#include <QDialog>

class QLabel;

class pop압축중 : public QDialog {
public:
    explicit pop압축중(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
};
