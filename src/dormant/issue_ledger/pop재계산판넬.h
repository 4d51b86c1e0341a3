#pragma once
// pop재계산판넬: a borderless panel "재계산 진행표시" of 4905 x 825 twips, centred on the screen. While it
// exists the main window is disabled; its end enables the main window again, whatever path the work
// took. Made fresh for every showing:
//
//   {
//       auto wait = pop재계산판넬::Show();
//       ...long work...
//   }   // the main window takes input again
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

class pop재계산판넬 : public QWidget {
public:
    pop재계산판넬();
    ~pop재계산판넬() override;
    static std::unique_ptr<pop재계산판넬> Show();

    // The window that the panel disables; the program's main window unless replaced (tests).
    static std::function<QWidget*()> MainWindow;

    QLabel* SSPanel7 = nullptr;
};
