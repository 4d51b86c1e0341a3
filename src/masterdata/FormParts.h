#pragma once
// Builders and message boxes shared by the master-data windows. Sizes are in twips.
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class PropertyBag;
class QWidget;
class rLabel;
class rTextBox;

namespace FormParts {

// A label with its caption, placed after the caption is set (an auto-sizing label keeps the size).
rLabel* NewLabel(QWidget* parent, const QString& caption, double left, double top, double width,
                 double height = 345);
// A text box; `props`, when not empty, read as its stored layout.
rTextBox* NewTextBox(QWidget* parent, double left, double top, double width, const PropertyBag& props,
                     double height = 345);

// A message with the question icon; Ask is its yes/no form, true on yes.
void Say(const QString& text);
bool Ask(const QString& text);
// A small menu of commands at the mouse pointer.
void ContextMenu(QWidget* owner, const std::vector<std::pair<QString, std::function<void()>>>& commands);

} // namespace FormParts
