#pragma once
// Small layout helpers shared by the shell's pop-ups.
#include "shell/Db.h"

#include <QString>
#include <QVector>

class QDialog;
class QGridLayout;
class MyText;
class QPushButton;
class QWidget;

namespace ShellUi {

// A labelled edit field in the next row of the grid: at most maxChars characters, the input mode
// hint (10 Hangul, 8 Latin, 3 off), masked with "*" when password is set.
MyText* AddField(QGridLayout* grid, const QString& caption, int maxChars, int imeMode, bool password = false);
// The indexed button row at the bottom; each click calls onClick(index).
QVector<QPushButton*> AddButtons(QWidget* parent, QGridLayout* grid, const QStringList& captions,
                                 std::function<void(int)> onClick);
// Enter moves from each field to the next; in the last one it calls onLast. The dialog keeps the size
// its layout gives it (a fixed dialog, not resizable).
void EnterThrough(QDialog* dialog, const QVector<MyText*>& fields, std::function<void()> onLast);
// Message (question icon) and focus back into the field.
void Refuse(const QString& message, QWidget* focus);

} // namespace ShellUi
