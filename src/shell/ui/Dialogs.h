#pragma once
// Small layout helpers shared by the shell's pop-ups.
#include <QString>
#include <QVector>

class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ShellUi {

// A labelled field in the next row of the grid; at most maxChars characters.
QLineEdit* AddField(QGridLayout* grid, const QString& caption, int maxChars, bool password = false);
// The indexed button row at the bottom; each click calls onClick(index).
QVector<QPushButton*> AddButtons(QWidget* parent, QGridLayout* grid, const QStringList& captions,
                                 std::function<void(int)> onClick);
// Message (question icon) and focus back into the field.
void Refuse(const QString& message, QWidget* focus);

} // namespace ShellUi
