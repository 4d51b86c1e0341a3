#pragma once
// The progress pop-up of the issue runs: a borderless bar with the percentage done, shown without
// being modal over the main window, which it disables while it lives.
#include <QWidget>

class pop진행중 : public QWidget {
public:
    // Shows the pop-up for `steps` steps (the scale width of the bar).
    explicit pop진행중(int steps);
    ~pop진행중() override;

    // Adds `done` steps and redraws the bar.
    void UpdateStatus(int done);
    int Counter() const { return counter_; }
    int ScaleWidth() const { return scale_; }
    // The text drawn over the bar ("50%"); empty while the scale width is 1 or less.
    QString Caption() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int scale_;
    int counter_ = 0;
};
