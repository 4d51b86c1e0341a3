#pragma once
// clsOnTop: puts a window into or out of the always-on-top layer; its place and size stay as they
// are. The notice pop-ups keep one in the window and call MakeTopMost with the window itself.
class QWidget;

class clsOnTop {
public:
    void MakeTopMost(QWidget* window);
    void MakeNormal(QWidget* window);
};
